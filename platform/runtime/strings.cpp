/*
 * Works out VB's character-based string functions on UTF-8 by turning character positions into
 * byte offsets and cutting views at them. Len and byteOffset do this arithmetic for InStr, Mid,
 * Left and Right, which first check their arguments and raise error 5 for bad ones. Case work goes
 * byte by byte when the text is ASCII, and otherwise through code points and a C locale that is
 * made once and kept.
 */
#include "platform/runtime/strings.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "platform/runtime/error.h"
#include "platform/runtime/utf8.h"

namespace vb {

namespace {

// Text that is not well-formed keeps a replacement character for each bad sequence.
char32_t decode(std::string_view s, size_t& i) { return nextCodePoint(s, i).value_or(U'\uFFFD'); }

// Case mapping needs a Unicode-aware C locale whatever the user's locale is.
locale_t unicodeLocale() {
  // Built on first use and kept until the process ends; the plain C locale stands in when C.UTF-8
  // cannot be had.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t{});
  }();
  return loc;
}

// Maps one code point to one, so the number of characters stays while the number of bytes may
// change; the reserved size is only a first guess. The loop has no step because decode moves i on.
template <class Map>
std::string mapCase(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();)
    appendUtf8(out, static_cast<char32_t>(map(static_cast<wint_t>(decode(s, i)), unicodeLocale())));
  return out;
}

void requireStart(int32_t start) {
  if (start <= 0) raise(err::InvalidProcedureCall);
}

void requireLength(int32_t length) {
  if (length < 0) raise(err::InvalidProcedureCall);
}

}  // namespace

// In well-formed UTF-8 each character has exactly one byte that is not a continuation byte, so
// "été" is 5 bytes but 3 characters.
int32_t Len(std::string_view s) {
  return static_cast<int32_t>(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuationByte(c); }));
}

size_t byteOffset(std::string_view s, int32_t position) {
  if (position <= 1) return 0;
  // Only the text in front of the position matters: most lines begin in ASCII.
  const size_t ascii = std::min(s.size(), static_cast<size_t>(position - 1));
  // With only ASCII in front, bytes and characters coincide; a position beyond the end gives
  // s.size(), which substr still accepts.
  if (isAscii(s.substr(0, ascii))) return ascii;
  size_t i = 0;
  // For position 3 in "été" the first round passes the two bytes of é and the second the t, giving
  // offset 3.
  for (int32_t p = 1; p < position && i < s.size(); ++p) {
    ++i;
    while (i < s.size() && isContinuationByte(s[i])) ++i;
  }
  return i;
}

int32_t InStr(int32_t start, std::string_view s, std::string_view find, Compare compare) {
  requireStart(start);
  if (compare == Compare::Text && isAscii(s) && isAscii(find)) {
    // Plain ASCII compares letter by letter, without upper-case copies of the text.
    if (static_cast<size_t>(start) > s.size()) return 0;
    // Comes after the range check, so an empty find in an empty text gives 0, not start.
    if (find.empty()) return start;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const auto* const at = std::search(s.begin() + (start - 1), s.end(), find.begin(), find.end(),
                                       [&](char a, char b) { return upper(a) == upper(b); });
    return at == s.end() ? 0 : static_cast<int32_t>(at - s.begin()) + 1;
  }
  if (start > Len(s)) return 0;
  if (find.empty()) return start;
  std::string upperS, upperFind;
  if (compare == Compare::Text) {
    // The views are pointed at the upper-case copies, which live until the function returns.
    upperS = UCase(s);
    upperFind = UCase(find);
    s = upperS;
    find = upperFind;
  }
  // Taken after the upper-casing, since the copy may have other byte offsets than the original.
  const size_t from = byteOffset(s, start);
  const size_t at = s.find(find, from);
  if (at == std::string_view::npos) return 0;
  // at counts bytes, so the characters in front of it are counted: "£" in "été £5" is at byte 6
  // with 4 characters before it, position 5.
  return Len(s.substr(0, at)) + 1;
}

std::string Mid(std::string_view s, int32_t start) {
  requireStart(start);
  return std::string(s.substr(byteOffset(s, start)));
}

std::string Mid(std::string_view s, int32_t start, int32_t length) {
  requireStart(start);
  requireLength(length);
  const size_t from = byteOffset(s, start);
  const std::string_view rest = s.substr(from);
  // length + 1 is the position just past the piece, and its offset within rest is the number of
  // bytes to keep.
  return std::string(rest.substr(0, byteOffset(rest, length + 1)));
}

std::string Left(std::string_view s, int32_t length) {
  requireLength(length);
  return std::string(s.substr(0, byteOffset(s, length + 1)));
}

std::string Right(std::string_view s, int32_t length) {
  requireLength(length);
  const int32_t n = Len(s);
  if (length >= n) return std::string(s);
  // Of 6 characters, the last 2 begin at position 6 - 2 + 1 = 5.
  return std::string(s.substr(byteOffset(s, n - length + 1)));
}

std::string UCase(std::string_view s) {
  if (isAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  return mapCase(s, towupper_l);
}

bool sameText(std::string_view a, std::string_view b) {
  // Most texts compared are plain ASCII, compared here in one pass. Up to the first byte
  // beyond ASCII each character is its own upper case's only source, so a difference found
  // before it is one of the upper cases too.
  if (a.size() == b.size()) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    size_t i = 0;
    for (; i < a.size(); ++i) {
      const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      // The top bit is set if either byte is beyond ASCII; the whole texts then go through UCase
      // below.
      if ((x | y) & 0x80) break;
      if (lower(x) != lower(y)) return false;
    }
    if (i == a.size()) return true;
  } else if (isAscii(a) && isAscii(b)) {
    // Changing the case of ASCII keeps its length, so these cannot match; other letters may change
    // their byte count and are compared in full.
    return false;
  }
  return UCase(a) == UCase(b);
}

std::string LCase(std::string_view s) {
  if (isAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  return mapCase(s, towlower_l);
}

std::string LTrim(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTrim(std::string_view s) {
  const size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::vector<std::string> splitCodeLines(std::string_view text) {
  std::vector<std::string> lines;
  // The views point into text, so each line is copied to outlive it.
  forEachCodeLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace vb
