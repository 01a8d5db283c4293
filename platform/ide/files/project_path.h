#pragma once
// Finding a file that a .vbp names: the path is relative to the project's folder, written
// with backslashes, and in a case that need not match the file system's.

#include <filesystem>
#include <optional>
#include <string_view>

namespace ide {

// The file, or nothing when no file matches. The path is matched as the platform matches every
// Windows path (win32::resolveWindowsPath): a part that does not exist as written matches the
// first entry of its folder (by name) that differs from it in case only.
std::optional<std::filesystem::path> findProjectFile(const std::filesystem::path& folder, std::string_view windowsPath);

}  // namespace ide
