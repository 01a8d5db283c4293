/*
 * Keeps a last-error code for each thread and turns codes into text and run-time errors into
 * codes. Both mappings end in a default, so an unlisted code or error still gets an answer.
 */
#include "platform/win32/win_error.h"

#include "platform/runtime/error.h"
#include "platform/win32/file_store.h"

namespace win32 {

namespace {
// A failure on one thread leaves the code that another thread reads unchanged.
thread_local int32_t lastError = ERROR_SUCCESS;
}

int32_t GetLastError() { return lastError; }
void SetLastError(int32_t code) { lastError = code; }

std::string windowsErrorText(int32_t code) {
  // Code 5 gives "Windows error 5: Access is denied."
  return "Windows error " + std::to_string(code) + ": " + systemMessage(code);
}

const char* systemMessage(int32_t code) {
  switch (code) {
    case ERROR_SUCCESS:
      return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_INVALID_HANDLE:
      return "The handle is invalid.";
    case ERROR_INVALID_DATA:
      return "The data is invalid.";
    case ERROR_INVALID_PARAMETER:
      return "The parameter is incorrect.";
    case ERROR_BADKEY:
      return "The configuration registry key is invalid.";
    case ERROR_REGISTRY_CORRUPT:
      return "The registry is corrupted.";
    default:
      return "Unknown error.";
  }
}

int32_t errorCodeFor(const vb::Error& error) {
  switch (error.number()) {
    case errInvalidFileFormat:
      return ERROR_INVALID_DATA;
    case errPathFileAccess:
    case errPermissionDenied:
      return ERROR_ACCESS_DENIED;
    // Other errors become 87 and not 0, so a failure cannot be mistaken for ERROR_SUCCESS.
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace win32
