/*
 * Joins lines into one string, deciding on each separator by position, so empty lines keep theirs.
 */
#include "quendrilax/ui/text_lines.h"

namespace quendrilax {

std::string joinLines(std::initializer_list<std::string_view> lines, std::string_view separator) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) text += separator;
    text += line;
    first = false;
  }
  return text;
}

}  // namespace quendrilax
