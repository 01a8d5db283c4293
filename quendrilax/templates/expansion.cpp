#include "quendrilax/templates/expansion.h"

#include <algorithm>

#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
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
    std::string text = SubstituteOne(std::string(sTemplate), "%d", vb::FormatDate(vb::Now(), kDateFormat));
    text = SubstituteOne(std::move(text), "%t", sKind);
    text = SubstituteOne(std::move(text), "%n", sName);
    text = SubstituteOne(std::move(text), "%o", vModuleName.toString());
    return IntelligentSelectiveDelete(std::move(text), sName, oComponent);
  });
}

namespace {

// Bytes that no template, kind or module name holds stand for the places while the split is made.
constexpr char kDatePlace = '\x01', kNamePlace = '\x02';
constexpr std::string_view kPlaces("\x01\x02", 2);
// A text this long or shorter keeps every section marker's position below the 16-bit limit.
constexpr size_t kSectionsAtMost = 32000;

// A value that, put in, can neither make nor take part in a placeholder or a section marker.
// Every procedure's name and date are asked, in one pass over their bytes.
bool isInert(std::string_view value) {
  return std::ranges::none_of(value, [](char c) {
    return c == '%' || c == kDatePlace || c == kNamePlace || static_cast<unsigned char>(c) >= 0x80;
  });
}

}  // namespace

SplitTemplate::SplitTemplate(std::string_view sTemplate, std::string_view sKind, bool eventProcedure,
                             std::string_view sModuleName) {
  if (!isInert(sKind) || !isInert(sModuleName) || !vb::isAscii(sTemplate) ||
      sTemplate.find("%%") != std::string_view::npos || sTemplate.find_first_of(kPlaces) != std::string_view::npos)
    return;
  // Substitute's passes, the same way, with the date and the name one byte each.
  std::string text = SubstituteOne(std::string(sTemplate), "%d", std::string_view(&kDatePlace, 1));
  text = SubstituteOne(std::move(text), "%t", sKind);
  text = SubstituteOne(std::move(text), "%n", std::string_view(&kNamePlace, 1));
  text = SubstituteOne(std::move(text), "%o", sModuleName);
  substitutedSize_ = text.size();
  datePlaces_ = static_cast<size_t>(std::ranges::count(text, kDatePlace));
  namePlaces_ = static_cast<size_t>(std::ranges::count(text, kNamePlace));
  if (substitutedSize_ > kSectionsAtMost) return;
  try {
    resolved_ = resolveSections(std::move(text), eventProcedure);
  } catch (const vb::Error&) {
    // A marker without a partner: Substitute raises it for each procedure.
    return;
  }
  for (size_t at = 0; (at = resolved_->find_first_of(kPlaces, at)) != std::string::npos; ++at) places_.push_back(at);
}

std::optional<std::string> SplitTemplate::expand(std::string_view sName, std::string_view sDate) const {
  if (!resolved_ || !isInert(sName) || !isInert(sDate)) return std::nullopt;
  const size_t values = datePlaces_ * sDate.size() + namePlaces_ * sName.size();
  if (substitutedSize_ - datePlaces_ - namePlaces_ + values > kSectionsAtMost) return std::nullopt;
  std::string text;
  text.reserve(resolved_->size() + values);
  size_t from = 0;
  for (const size_t at : places_) {
    text.append(*resolved_, from, at - from).append((*resolved_)[at] == kDatePlace ? sDate : sName);
    from = at + 1;
  }
  return text.append(*resolved_, from);
}

}  // namespace quendrilax
