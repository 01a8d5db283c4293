#include "platform/win32/platform_dir.h"

#include <cstdlib>

namespace win32 {

std::filesystem::path platformDir() {
  if (const char* dir = std::getenv("PLATFORM_DIR"); dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/") / ".local/share/vbplatform";
}

std::filesystem::path windowsDir() { return platformDir() / "Windows"; }

}  // namespace win32
