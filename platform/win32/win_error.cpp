#include "platform/win32/win_error.h"

#include "platform/runtime/error.h"
#include "platform/win32/file_store.h"

namespace win32 {

namespace {
thread_local int32_t lastError = ERROR_SUCCESS;
}

int32_t GetLastError() { return lastError; }
void SetLastError(int32_t code) { lastError = code; }

int32_t errorCodeFor(const vb::Error& error) {
  switch (error.number()) {
    case errInvalidFileFormat: return ERROR_INVALID_DATA;
    case errPathFileAccess: return ERROR_ACCESS_DENIED;
    default: return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace win32
