// A stand-in for the add-in in the registration tool's tests. Run, it notes its name in
// PLATFORM_DIR/started.log and registers its class key the way the add-in does, unless
// QX_TEST_ADDIN says "exit 1" (fails without registering), "no key" (exits without it) or
// "damage hive" (registers, then leaves HKEY_CLASSES_ROOT's file damaged).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/win32/advapi32.h"
#include "platform/win32/machine.h"

int main(int, char** argv) {
  win32::Machine machine;
  std::ofstream(win32::platformDir() / "started.log", std::ios::app)
      << std::filesystem::path(argv[0]).filename().string() << "\n";
  const char* mode = std::getenv("QX_TEST_ADDIN");
  const std::string_view behaviour = mode ? mode : "";
  if (behaviour == "exit 1") return 1;
  if (behaviour == "no key") return 0;
  win32::HKEY key = 0;
  if (win32::RegCreateKeyExA(win32::HKEY_CLASSES_ROOT, "Quendrilax.Connect", 0, "", 0, win32::KEY_ALL_ACCESS, nullptr,
                             key, nullptr) != win32::ERROR_SUCCESS)
    return 2;
  const uint8_t description[] = "My Add-In";
  const int32_t set = win32::RegSetValueExA(key, "", 0, win32::REG_SZ, description, sizeof description);
  win32::RegCloseKey(key);
  if (behaviour == "damage hive") std::ofstream(win32::registry::hiveFile(win32::HKEY_CLASSES_ROOT)) << "[Damaged\n";
  return set == win32::ERROR_SUCCESS ? 0 : 2;
}
