#include "quendrilax/processing/left_alone.h"

#include "platform/runtime/strings.h"

namespace quendrilax {

namespace {

// The comment's text after its apostrophe without blanks and tabs, which may stand anywhere
// in it; empty for a line that is no comment.
std::string commentWords(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] != '\'') return {};
  std::string words;
  for (const char c : line.substr(first + 1))
    if (c != ' ' && c != '\t') words += c;
  return words;
}

}  // namespace

bool isSkipComment(std::string_view line) { return vb::sameText(commentWords(line), "quendrilax:skip"); }

bool isSkipModuleComment(std::string_view line) { return vb::sameText(commentWords(line), "quendrilax:skip-module"); }

}  // namespace quendrilax
