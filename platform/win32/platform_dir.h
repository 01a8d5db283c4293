#pragma once
// The folder that holds the platform's state: the registry hives and the Windows directory.
// The environment variable PLATFORM_DIR names it; without it, $HOME/.local/share/vbplatform.

#include <filesystem>

namespace win32 {

// Read once, by the program's main() as it builds its Machine (machine.h). Programs this one
// starts find the folder in the same variable.
std::filesystem::path platformDirOfEnvironment();

// The current Machine's folder.
const std::filesystem::path& platformDir();

// PLATFORM_DIR/Windows: where profile files given without a folder lie.
std::filesystem::path windowsDir();

}  // namespace win32
