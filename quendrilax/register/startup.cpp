/*
 * Sets one value in an existing registry key: SetKeyValue opens the key, hands the conversion and
 * the write to SetValueEx, closes the key and only then turns Windows codes into errors.
 * SetValueEx returns its code instead of raising for it, which leaves its caller room to close
 * first. Errors from converting the data do raise, and pass through both procedures on their way
 * up.
 */
#include "quendrilax/register/startup.h"

#include <string>
#include <utility>

#include "platform/runtime/on_error.h"
#include "platform/win32/advapi32.h"
#include "platform/win32/ansi.h"
#include "quendrilax/register/register_errors.h"

namespace quendrilax::Startup {

namespace {

// Query, set, create sub-key, enumerate sub-keys, notify, create link.
constexpr uint32_t kKeyAccess = 0x3F;

// An open key, closed when it goes out of scope unless closed before.
class OpenKey {
 public:
  explicit OpenKey(win32::HKEY key) : key_(key) {}
  ~OpenKey() {
    if (key_ != 0) win32::RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  // Zeroes the handle before the call, so that the destructor does not close it a second time,
  // even when closing fails.
  int32_t close() { return win32::RegCloseKey(std::exchange(key_, 0)); }

 private:
  win32::HKEY key_;
};

std::string keyName(win32::HKEY root, std::string_view subKey) {
  const char* rootName = root == win32::HKEY_CLASSES_ROOT    ? "HKEY_CLASSES_ROOT\\"
                         : root == win32::HKEY_CURRENT_USER  ? "HKEY_CURRENT_USER\\"
                         : root == win32::HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE\\"
                                                             : "";
  return rootName + std::string(subKey);
}

[[noreturn]] void raiseNotWritten(const std::string& what, int32_t code) {
  vb::raise(errClassKeyNotWritten, what + " (" + win32::windowsErrorText(code) + ")", {});
}

}  // namespace

void SetKeyValue(std::string_view sSubKey, std::string_view sEntry, const vb::Variant& vData, int32_t lDataType,
                 win32::HKEY lRootKey) {
  vb::reraising("Startup", "SetKeyValue", [&] {
    win32::HKEY hKey = 0;
    const int32_t opened = win32::RegOpenKeyExA(lRootKey, win32::toAnsi(sSubKey), 0, kKeyAccess, hKey);
    if (opened != win32::ERROR_SUCCESS)
      raiseNotWritten("Cannot open the registry key " + keyName(lRootKey, sSubKey), opened);
    // Takes over the handle only after a successful open. It closes the key if SetValueEx raises,
    // for example on text that is not a number for REG_DWORD.
    OpenKey key(hKey);
    const int32_t set = SetValueEx(hKey, sEntry, lDataType, vData);
    // Closed by hand so that the code can be checked. If setting failed too, that error is raised
    // first.
    const int32_t closed = key.close();
    const std::string value = sEntry.empty() ? "the default value" : "the value " + std::string(sEntry);
    if (set != win32::ERROR_SUCCESS) raiseNotWritten("Cannot set " + value + " of " + keyName(lRootKey, sSubKey), set);
    if (closed != win32::ERROR_SUCCESS)
      raiseNotWritten("Cannot close the registry key " + keyName(lRootKey, sSubKey), closed);
  });
}

int32_t SetValueEx(win32::HKEY lKeyHandle, std::string_view sEntry, int32_t lDataType, const vb::Variant& vData) {
  return vb::reraising("Startup", "SetValueEx", [&] {
    const std::string name = win32::toAnsi(sEntry);
    if (lDataType == static_cast<int32_t>(win32::REG_SZ)) {
      // The zero is appended before the conversion, so the size passed on counts it: "Quendrilax"
      // is written as 11 bytes.
      const std::string text = win32::toAnsi(vData.toString() + '\0');
      return win32::RegSetValueExA(lKeyHandle, name, 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<uint32_t>(text.size()));
    }
    if (lDataType == static_cast<int32_t>(win32::REG_DWORD)) {
      const auto number = static_cast<uint32_t>(vData.toLong());
      // REG_DWORD data is stored low byte first: 258 (0x102) becomes 02 01 00 00, and -1 becomes
      // four bytes of FF.
      const uint8_t bytes[4] = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16), uint8_t(number >> 24)};
      return win32::RegSetValueExA(lKeyHandle, name, 0, win32::REG_DWORD, bytes, sizeof bytes);
    }
    return win32::ERROR_INVALID_PARAMETER;
  });
}

}  // namespace quendrilax::Startup
