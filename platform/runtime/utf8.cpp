/*
 * Tests text for pure ASCII and converts between code points and UTF-8 bytes. The decoder refuses
 * malformed input, but the encoder checks nothing, so its callers must pass valid code points.
 */
#include "platform/runtime/utf8.h"

#include <cstdint>
#include <cstring>

namespace vb {

bool isAscii(std::string_view s) {
  // Eight bytes at a time: every text of a module passes here, most of them more than once.
  uint64_t bits = 0;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, s.data() + i, 8);
    bits |= word;
  }
  for (; i < s.size(); ++i) bits |= static_cast<unsigned char>(s[i]);
  // The bytes of the tail were merged into the low byte, so one mask covers them too. Byte order
  // does not matter, since the mask is the same in all eight bytes.
  return (bits & 0x8080808080808080u) == 0;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<char32_t> nextCodePoint(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  // 0x80 to 0xBF continue a character, and 0xC0 and 0xC1 could start only overlong forms, so none
  // of them is a lead.
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (extra < 0 || lead > 0xF4 || i + extra > s.size()) return std::nullopt;
  // Keeps the lead's payload: mask 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. E2 82 AC gives
  // 0x2, then 0x82, then 0x20AC.
  char32_t cp = lead & (0x3F >> extra);
  for (int n = 0; n < extra; ++n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!isContinuationByte(static_cast<char>(c))) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

}  // namespace vb
