#pragma once
// The registry functions of the Windows API over the platform's hives. Strings (key paths,
// value names, REG_SZ data) are in the ANSI code page, as the "A" functions take them; they
// are kept in the hives as UTF-8 text. Every function returns a Windows error code: 0 on
// success, 2 when the key is missing, 6 for a handle that is not open, 87 for bad arguments,
// 1015 for a damaged hive, 5 when the hive cannot be written.

#include <cstdint>
#include <string_view>

#include "platform/win32/registry.h"
#include "platform/win32/win_error.h"

namespace win32 {

// Access rights; the hives keep no security, so any combination is granted.
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;
constexpr uint32_t REG_CREATED_NEW_KEY = 1;
constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

int32_t RegOpenKeyExA(HKEY key, std::string_view subKey, uint32_t options, uint32_t samDesired, HKEY& result);

// Opens the key, creating it and every missing key above it. className and
// securityAttributes are accepted and not kept; disposition may be null.
int32_t RegCreateKeyExA(HKEY key, std::string_view subKey, uint32_t reserved, std::string_view className,
                        uint32_t options, uint32_t samDesired, const void* securityAttributes, HKEY& result,
                        uint32_t* disposition);

// REG_SZ data is ANSI text with its terminating zero (the text ends at the first zero);
// REG_DWORD data is 4 bytes, least significant first. Other types answer 87.
int32_t RegSetValueExA(HKEY key, std::string_view valueName, uint32_t reserved, uint32_t type, const uint8_t* data,
                       uint32_t dataSize);

int32_t RegCloseKey(HKEY key);

}  // namespace win32
