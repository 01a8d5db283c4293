/*
 * Finds how far down a module's opening lines its Deftype statements reach, in one pass that
 * follows line continuations and conditional blocks together.
 */
#include "quendrilax/processing/module_header_place.h"

#include <algorithm>
#include <array>

#include "platform/runtime/strings.h"
#include "quendrilax/processing/conditional_branches.h"

namespace quendrilax {

namespace {

constexpr std::array<std::string_view, 14> kTypes{"Bool", "Byte", "Int", "Lng",  "LngLng", "LngPtr", "Cur",
                                                  "Sng",  "Dbl",  "Dec", "Date", "Str",    "Obj",    "Var"};

// The underscore needs a blank before it, so a line ending in a name such as "x_" does not
// continue.
bool continues(std::string_view line) {
  const size_t last = line.find_last_not_of(" \t");
  return last != std::string_view::npos && line.substr(0, last + 1).ends_with(" _");
}

}  // namespace

bool isDeftypeStatement(std::string_view line) {
  const std::string_view text = vb::withoutLeadingBlanks(line);
  // A line shorter than three characters fails here, so the substr(3) below cannot throw.
  if (!vb::sameText(text.substr(0, 3), "Def")) return false;
  const std::string_view rest = text.substr(3);
  // The blank after the type tells Lng from LngLng, whatever their order in the list.
  return std::ranges::any_of(kTypes, [&](std::string_view type) {
    return rest.size() > type.size() && vb::sameText(rest.substr(0, type.size()), type) &&
           (rest[type.size()] == ' ' || rest[type.size()] == '\t');
  });
}

size_t linesAboveModuleHeader(const std::vector<std::string_view>& head) {
  ConditionalBranches branches;
  size_t above = 0;
  bool pending = false;  // a Deftype statement above whose end the header cannot go yet
  bool continued = false;
  for (size_t i = 0; i < head.size(); ++i) {
    const std::string_view line = head[i];
    if (!continued && isDeftypeStatement(line)) pending = true;
    continued = continues(line);
    branches.advance(line);
    // For "#If", "DefInt A-Z", "#End If" the statement waits until the third line, giving 3.
    if (pending && !continued && branches.current() == ConditionalBranches::kOutside) {
      above = i + 1;
      pending = false;
    }
  }
  return above;
}

}  // namespace quendrilax
