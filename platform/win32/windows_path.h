#pragma once
// Windows paths on this file system. "\" separates folders (so does "/"); a name that does
// not exist as written is matched without regard to case; a short name STEM~N.EXT that does
// not exist is the N-th entry (by name, case ignored) that begins with STEM and has the
// extension EXT; a name ending in ".exe" that does not exist matches the name without the
// extension, as programs here carry none.

#include <filesystem>
#include <string_view>

namespace win32 {

// The path the Windows path stands for. From the first name that matches nothing on, the
// names are kept as written, so the result is also where a new file of that name would go.
std::filesystem::path resolveWindowsPath(std::string_view windowsPath);

// The Windows form of a path of this file system: "/" written as "\".
std::string windowsPathOf(const std::filesystem::path& path);

}  // namespace win32
