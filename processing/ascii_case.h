#pragma once
// Comparing without regard to case by folding ASCII letters only, without building upper-case
// copies. That is exact where one side is known to be ASCII: no other character equals an
// ASCII one in upper case.

#include <algorithm>
#include <string_view>

namespace quendrilax {

inline char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool sameIgnoringAsciiCase(char a, char b) { return asciiUpper(a) == asciiUpper(b); }

// Whether text begins with start, case ignored; start must be ASCII.
inline bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin(), sameIgnoringAsciiCase);
}

}  // namespace quendrilax
