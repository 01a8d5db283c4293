#pragma once
// Template expansion: placeholders "%d" (date), "%t" (kind), "%n" (name) and "%o" (module),
// matched exactly and case-sensitively, then the conditional sections. Routines of frmAddIn.

#include <string>
#include <string_view>

#include "platform/runtime/variant.h"
#include "quendrilax/host/vbide.h"

namespace quendrilax {

// sText with every occurrence of the two-character placeholder sOldText replaced by sNewText,
// from left to right; the search goes on after each inserted text.
std::string SubstituteOne(std::string sText, std::string_view sOldText, std::string_view sNewText);

// One template expanded for the procedure sName of kind sKind in oComponent, whose module is
// named by vModuleName. Re-raises with "..frmAddIn.Substitute".
std::string Substitute(std::string_view sTemplate, const std::string& sName, std::string_view sKind,
                       const host::VBComponent& oComponent, const vb::Variant& vModuleName);

}  // namespace quendrilax
