#pragma once
// Windows error codes, which the Windows-style functions return (or leave for GetLastError)
// instead of raising run-time errors.

#include <cstdint>
#include <string>

namespace vb {
class Error;
}

namespace win32 {

constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_ACCESS_DENIED = 5;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_INVALID_DATA = 13;
constexpr int32_t ERROR_INVALID_PARAMETER = 87;
constexpr int32_t ERROR_BADKEY = 1010;
constexpr int32_t ERROR_REGISTRY_CORRUPT = 1015;

// The code of the calling thread's last failed call, for functions that return only 0 on failure.
int32_t GetLastError();
void SetLastError(int32_t code);

// The system's text for a code, as FormatMessage gives it.
const char* systemMessage(int32_t code);
// "Windows error N: " and the system's text, for messages that name a failed call's reason.
std::string windowsErrorText(int32_t code);

// The Windows code that stands for a run-time error of the platform's files.
int32_t errorCodeFor(const vb::Error& error);

}  // namespace win32
