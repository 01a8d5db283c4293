#pragma once
// Profile (INI) files: "[section]" lines, each followed by its "key=value" lines. Section and
// key names are matched without regard to case. The text is kept as the bytes it is (the "A"
// functions' ANSI text), or, in a file that begins with a UTF-16 byte-order mark, as UTF-16
// (the "A" functions see it in ANSI); a file holding a NUL character is not a profile file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// A name without a folder lies in the Windows directory (PLATFORM_DIR/Windows); any other
// is a Windows path.
std::filesystem::path profilePath(std::string_view fileName);

// Sets key in section to value: creates the file and the section when missing, replaces the
// line of an existing key, and keeps every other line byte for byte; the file is replaced
// atomically. Returns non-zero on success and 0 on failure, with the reason for GetLastError
// (87 for a name or value that would break the file's lines, 13 for a damaged file, 5 when
// the file cannot be written).
int32_t WritePrivateProfileStringA(std::string_view appName, std::string_view keyName, std::string_view string,
                                   std::string_view fileName);

struct ProfileEntry {
  std::string key;
  std::string value;
  bool operator==(const ProfileEntry&) const = default;
};

// The value of key in section, blanks around it and one pair of enclosing quotes removed;
// defaultValue when the file, the section or the key is missing. A damaged file raises 321
// naming the file.
std::string readProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                              std::string_view defaultValue = {});
// Every key of the section with its value, in the file's order.
std::vector<ProfileEntry> readProfileSection(std::string_view fileName, std::string_view section);

}  // namespace win32
