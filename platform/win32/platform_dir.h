#pragma once
// The folder that holds the platform's state: the registry hives and the Windows directory.
// The environment variable PLATFORM_DIR names it; without it, $HOME/.local/share/vbplatform.

#include <filesystem>

namespace win32 {

// Read afresh on every call, so that a test can point each case at a folder of its own.
std::filesystem::path platformDir();

// PLATFORM_DIR/Windows: where profile files given without a folder lie.
std::filesystem::path windowsDir();

}  // namespace win32
