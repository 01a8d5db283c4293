/*
 * Converts text between UTF-8 and Windows-1252 one character at a time, by way of code points. One
 * table serves both directions, indexed by byte one way and searched the other, so the two cannot
 * disagree.
 */
#include "platform/win32/ansi.h"

#include <array>
#include <cstdint>

#include "platform/runtime/utf8.h"

namespace win32 {

namespace {

// The characters of the bytes 0x80 to 0x9F; the rest of 1252 is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteOf(char32_t c) { return windows1252Byte(c).value_or('?'); }

}  // namespace

char32_t windows1252Character(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

std::optional<unsigned char> windows1252Byte(char32_t c) {
  // U+0080 to U+009F are left to the table: U+0081 stands there and gives 0x81, while U+0080 does
  // not, since byte 0x80 is the euro sign.
  if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

std::string toAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // A malformed sequence becomes "?" too. nextCodePoint moves i on even then, so the loop ends.
  for (size_t i = 0; i < utf8.size();) out += static_cast<char>(byteOf(vb::nextCodePoint(utf8, i).value_or(U'?')));
  return out;
}

std::string fromAnsi(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char b : ansi) vb::appendUtf8(out, windows1252Character(static_cast<unsigned char>(b)));
  return out;
}

}  // namespace win32
