#include "quendrilax/templates/expansion.h"

#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "quendrilax/support/error_kinds.h"
#include "quendrilax/templates/sections.h"

namespace quendrilax {

std::string SubstituteOne(std::string sText, std::string_view sOldText, std::string_view sNewText) {
  return Reraising("frmAddIn", "SubstituteOne", [&] {
    if (sOldText.empty()) return std::move(sText);
    // Searching on after the inserted text keeps a replacement that holds its own placeholder
    // from being replaced again and again.
    for (size_t at = sText.find(sOldText); at != std::string::npos; at = sText.find(sOldText, at + sNewText.size())) {
      const size_t removed = vb::byteOffset(std::string_view(sText).substr(at), 3);  // two characters
      sText.replace(at, removed, sNewText);
    }
    return std::move(sText);
  });
}

std::string Substitute(std::string_view sTemplate, const std::string& sName, std::string_view sKind,
                       const host::VBComponent& oComponent, const vb::Variant& vModuleName) {
  return Reraising("frmAddIn", "Substitute", [&] {
    std::string text = SubstituteOne(std::string(sTemplate), "%d", vb::FormatDate(vb::Now(), "mmmm, yyyy"));
    text = SubstituteOne(std::move(text), "%t", sKind);
    text = SubstituteOne(std::move(text), "%n", sName);
    text = SubstituteOne(std::move(text), "%o", vModuleName.toString());
    return IntelligentSelectiveDelete(std::move(text), sName, oComponent);
  });
}

}  // namespace quendrilax
