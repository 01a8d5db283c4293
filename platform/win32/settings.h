#pragma once
// The per-user settings store, as VB's GetSetting and SaveSetting use it: value KEY of the
// key HKEY_CURRENT_USER\Software\VB and VBA Program Settings\APP\SECTION.

#include <string>
#include <string_view>

namespace win32 {

std::string GetSetting(std::string_view appName, std::string_view section, std::string_view key,
                       std::string_view defaultValue = {});
void SaveSetting(std::string_view appName, std::string_view section, std::string_view key, std::string_view setting);

}  // namespace win32
