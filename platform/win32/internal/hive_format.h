#pragma once
// The text form of a registry hive, readable and editable by hand:
//
//   ; registry hive HKEY_CLASSES_ROOT
//   [Quendrilax.Connect]
//   @="Quendrilax"
//   [Software\VB and VBA Program Settings\Quendrilax\Settings]
//   "Header"="line one\r\nline two"
//   "Count"=dword:42
//
// A line "[PATH]" starts a key (the parent keys exist with it); "NAME"=DATA lines below it
// are its values, @ standing for the default value. DATA is a quoted string or dword:N. In
// quotes, \\ \" \r \n \t and \xHH stand for a backslash, a quote, CR, LF, tab and the byte HH;
// every other byte stands for itself, so any string round-trips. Lines starting with ";"
// and empty lines are comments.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/win32/registry.h"

namespace win32::registry {

std::string formatHive(const Key& root, std::string_view rootName);
// Raises 321 naming file and the line for anything it cannot read.
Key parseHive(std::string_view text, const std::filesystem::path& file);

}  // namespace win32::registry
