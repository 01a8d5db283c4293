#pragma once
// Finding a module header the add-in wrote before: in a month gone by, or before the module
// was renamed, its placeholders stood for other texts.

#include <string>

#include "platform/runtime/arithmetic.h"
#include "quendrilax/host/vbide.h"

namespace quendrilax {

// The line where the module holds the header, 0 when it does not. sPattern is the template
// with its sections resolved and its placeholders ("%d", "%t", "%n", "%o") left in: any text
// may stand where they stand. Lines but the last must equal module lines one after another,
// case ignored; the last one matches as Find matches a one-line header. Without placeholders
// sExpanded, the expanded template, is looked for as it is.
vb::Long findModuleHeader(const host::CodeModule& oModule, const std::string& sExpanded, const std::string& sPattern);

}  // namespace quendrilax
