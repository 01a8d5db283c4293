/*
 * GetSetting and SaveSetting both build the path with settingsKey, then read or write one value of
 * the current user's hive through the registry functions, which do the locking and file work.
 */
#include "platform/win32/settings.h"

#include <string>

#include "platform/runtime/error.h"
#include "platform/win32/registry.h"

namespace win32 {

namespace {

// VB refuses an empty application, section or key name with error 5.
std::string settingsKey(std::string_view appName, std::string_view section, std::string_view key) {
  // An empty key would address the default value, so it is refused although the path does not
  // contain it.
  if (appName.empty() || section.empty() || key.empty()) vb::raise(vb::err::InvalidProcedureCall);
  std::string path = "Software\\VB and VBA Program Settings\\";
  return path.append(appName).append("\\").append(section);
}

}  // namespace

std::string GetSetting(std::string_view appName, std::string_view section, std::string_view key,
                       std::string_view defaultValue) {
  const auto data = registry::getValue(HKEY_CURRENT_USER, settingsKey(appName, section, key), key);
  if (!data) return std::string(defaultValue);
  if (const auto* text = std::get_if<std::string>(&*data)) return *text;
  // A number held under the name comes back as decimal text, 7 as "7".
  return std::to_string(std::get<uint32_t>(*data));
}

void SaveSetting(std::string_view appName, std::string_view section, std::string_view key, std::string_view setting) {
  registry::setValue(HKEY_CURRENT_USER, settingsKey(appName, section, key), key, std::string(setting));
}

}  // namespace win32
