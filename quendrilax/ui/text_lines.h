#pragma once
// The fixed texts of the add-in's windows are written line by line and shown joined.

#include <initializer_list>
#include <string>
#include <string_view>

namespace quendrilax {

// The lines with separator between each two, none after the last.
std::string joinLines(std::initializer_list<std::string_view> lines, std::string_view separator);

}  // namespace quendrilax
