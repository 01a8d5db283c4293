#pragma once
// The built programs, as the end-to-end tests run them: found in $QX_BUILD_DIR/bin.

#include <sys/types.h>

#include <filesystem>

namespace endtoend {

// Empty when QX_BUILD_DIR is not set.
std::filesystem::path program(const char* name);

// The running process of that executable whose PLATFORM_DIR is platformDir; 0 when there is
// none. A server that activation started is nobody's child, so it is found this way.
pid_t processOf(const std::filesystem::path& program, const std::filesystem::path& platformDir);

}  // namespace endtoend
