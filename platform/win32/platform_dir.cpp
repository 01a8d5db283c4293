/*
 * Finds the state folder in the environment and derives the Windows directory from the current
 * Machine's folder on each call.
 */
#include "platform/win32/platform_dir.h"

#include <cstdlib>

#include "platform/win32/machine.h"

namespace win32 {

std::filesystem::path platformDirOfEnvironment() {
  // A variable set to an empty string counts as unset, here and for HOME.
  if (const char* dir = std::getenv("PLATFORM_DIR"); dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/") / ".local/share/vbplatform";
}

const std::filesystem::path& platformDir() { return Machine::current().dir(); }

std::filesystem::path windowsDir() { return platformDir() / "Windows"; }

}  // namespace win32
