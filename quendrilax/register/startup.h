#pragma once
// Module Startup of the registration tool: setting a registry value through the Windows API.

#include <cstdint>
#include <string_view>

#include "platform/runtime/variant.h"
#include "platform/win32/registry.h"

namespace quendrilax::Startup {

// Re-raising: opens the existing key sSubKey under lRootKey, sets its value sEntry ("" is
// the default value) to vData as lDataType (REG_SZ or REG_DWORD) and closes it. A key that
// cannot be opened or a value that cannot be set raises, naming the key and the Windows
// error.
void SetKeyValue(std::string_view sSubKey, std::string_view sEntry, const vb::Variant& vData, int32_t lDataType,
                 win32::HKEY lRootKey);

// Re-raising: RegSetValueExA with vData as ANSI text with its zero (REG_SZ) or as a 32-bit
// number (REG_DWORD); returns its Windows code. Another type is refused with 87.
int32_t SetValueEx(win32::HKEY lKeyHandle, std::string_view sEntry, int32_t lDataType, const vb::Variant& vData);

}  // namespace quendrilax::Startup
