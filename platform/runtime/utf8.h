#pragma once
// UTF-8, the form of all text inside the programs.

#include <optional>
#include <string>
#include <string_view>

namespace vb {

bool isAscii(std::string_view s);

// A byte that continues a character begun before it.
inline bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void appendUtf8(std::string& out, char32_t cp);

// The code point that starts at s[i], advancing i past it; nothing for a malformed or
// overlong sequence or a surrogate (i then advances past the bad lead byte or sequence).
std::optional<char32_t> nextCodePoint(std::string_view s, size_t& i);

}  // namespace vb
