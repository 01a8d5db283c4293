#pragma once
// Template expansion: placeholders "%d" (date), "%t" (kind), "%n" (name) and "%o" (module),
// matched exactly and case-sensitively, then the conditional sections. Routines of frmAddIn.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/variant.h"
#include "quendrilax/host/vbide.h"

namespace quendrilax {

// How "%d" writes the date.
inline constexpr std::string_view kDateFormat = "mmmm, yyyy";

// sText with every occurrence of the two-character placeholder sOldText replaced by sNewText,
// from left to right; the search goes on after each inserted text.
std::string SubstituteOne(std::string sText, std::string_view sOldText, std::string_view sNewText);

// One template expanded for the procedure sName of kind sKind in oComponent, whose module is
// named by vModuleName. Re-raises with "..frmAddIn.Substitute".
std::string Substitute(std::string_view sTemplate, const std::string& sName, std::string_view sKind,
                       const host::VBComponent& oComponent, const vb::Variant& vModuleName);

// A template split once for the procedures of one kind in one module, event procedures or the
// others: its text with the kind and the module filled in and its sections resolved, and the
// places where the date and the procedure's name go. Where Substitute's passes can only give
// that text with the date and the name put in those places, expanding it is one pass:
// placeholders that no value can make or unmake (the template holds no "%%", no value a "%"),
// plain ASCII, and positions far from the 16-bit limit of the sections.
class SplitTemplate {
 public:
  SplitTemplate(std::string_view sTemplate, std::string_view sKind, bool eventProcedure, std::string_view sModuleName);

  // What Substitute gives for the procedure sName on the date sDate (as "%d" writes it), or
  // nothing where only Substitute can tell.
  std::optional<std::string> expand(std::string_view sName, std::string_view sDate) const;

 private:
  std::optional<std::string> resolved_;  // the places marked by kDatePlace and kNamePlace
  std::vector<size_t> places_;           // where they are in it
  size_t substitutedSize_ = 0;           // before the sections were resolved, every place one byte
  size_t datePlaces_ = 0, namePlaces_ = 0;
};

}  // namespace quendrilax
