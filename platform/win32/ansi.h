#pragma once
// The system's ANSI code page, Windows-1252: what the "A" functions of the Windows API take.
// Text inside programs is UTF-8.

#include <string>
#include <string_view>

namespace win32 {

// Characters that 1252 cannot hold become "?", as the system's conversion does.
std::string toAnsi(std::string_view utf8);
// Every byte has a character: the five bytes 1252 leaves undefined map to U+0081 and so on.
std::string fromAnsi(std::string_view ansi);

}  // namespace win32
