#pragma once
// The system's ANSI code page, Windows-1252: what the "A" functions of the Windows API take.
// Text inside programs is UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// Characters that 1252 cannot hold become "?", as the system's conversion does.
std::string toAnsi(std::string_view utf8);
// Every byte has a character: the five bytes 1252 leaves undefined map to U+0081 and so on.
std::string fromAnsi(std::string_view ansi);

// One byte of 1252 and back; nothing for a character 1252 cannot hold.
char32_t windows1252Character(unsigned char byte);
std::optional<unsigned char> windows1252Byte(char32_t c);

}  // namespace win32
