/*
 * Carries registry calls from a handle to a stored key and back to a Windows error code. The
 * current Machine's handle table gives a root and a UTF-8 path, a sub-key is joined to that path,
 * and the hive of that root is read or changed by path. An open key is therefore a name and not a
 * pointer into the hive, so each use has to find the key again.
 */
#include "platform/win32/advapi32.h"

#include <string>

#include "platform/runtime/error.h"
#include "platform/win32/ansi.h"
#include "platform/win32/file_store.h"
#include "platform/win32/machine.h"
#include "platform/win32/win_error.h"

namespace win32 {

namespace {

std::string joinPath(const std::string& parent, std::string_view child) {
  if (parent.empty()) return std::string(child);
  // An empty sub-key names the parent key itself, with no trailing backslash.
  if (child.empty()) return parent;
  return parent + "\\" + std::string(child);
}

int32_t codeFor(const vb::Error& e) {
  // These two errors have registry codes of their own, so they are picked out before the general
  // mapping.
  if (e.number() == errInvalidFileFormat) return ERROR_REGISTRY_CORRUPT;
  if (e.number() == vb::err::InvalidProcedureCall) return ERROR_BADKEY;
  return errorCodeFor(e);
}

// Runs a registry operation, turning the run-time errors of the hives into return codes.
template <class Operation>
int32_t returningCode(Operation&& operation) {
  try {
    return operation();
  } catch (const vb::Error& e) {
    // An exception of another type is not caught here and goes on to the caller.
    return codeFor(e);
  }
}

}  // namespace

int32_t RegOpenKeyExA(HKEY key, std::string_view subKey, uint32_t, uint32_t, HKEY& result) {
  return returningCode([&] {
    const std::optional<OpenKey> parent = Machine::current().keyHandles().lookup(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    OpenKey opened{parent->root, joinPath(parent->path, fromAnsi(subKey))};
    if (!registry::keyExists(opened.root, opened.path)) return ERROR_FILE_NOT_FOUND;
    result = Machine::current().keyHandles().open(std::move(opened));
    return ERROR_SUCCESS;
  });
}

int32_t RegCreateKeyExA(HKEY key, std::string_view subKey, uint32_t, std::string_view, uint32_t, uint32_t, const void*,
                        HKEY& result, uint32_t* disposition) {
  return returningCode([&] {
    const std::optional<OpenKey> parent = Machine::current().keyHandles().lookup(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    OpenKey opened{parent->root, joinPath(parent->path, fromAnsi(subKey))};
    bool existed = false;
    registry::changeHive(opened.root, [&](registry::Key& hive) {
      // Looked up before create, after which the key would be found in either case.
      existed = hive.find(opened.path) != nullptr;
      hive.create(opened.path);
    });
    // Reached once changeHive has returned, so a change that raises leaves disposition and result
    // as they were.
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    result = Machine::current().keyHandles().open(std::move(opened));
    return ERROR_SUCCESS;
  });
}

int32_t RegSetValueExA(HKEY key, std::string_view valueName, uint32_t, uint32_t type, const uint8_t* data,
                       uint32_t dataSize) {
  return returningCode([&] {
    const std::optional<OpenKey> open = Machine::current().keyHandles().lookup(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (dataSize > 0 && !data) return ERROR_INVALID_PARAMETER;
    registry::Data value;
    const std::string_view bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    if (type == REG_SZ) {
      // Without a zero byte, find gives npos and substr takes all the bytes. A null pointer with
      // size 0 gives empty text.
      value = fromAnsi(bytes.substr(0, bytes.find('\0')));
    } else if (type == REG_DWORD && dataSize == 4) {
      // Bytes 78 56 34 12 give 0x12345678. The casts come before the shifts because a uint8_t
      // would be widened to a signed int, and a top byte of 0x80 or more would reach its sign bit.
      value = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    } else {
      return ERROR_INVALID_PARAMETER;
    }
    int32_t code = ERROR_SUCCESS;
    registry::changeHive(open->root, [&](registry::Key& hive) {
      // The key may have been deleted since it was opened.
      if (registry::Key* target = hive.find(open->path))
        target->setValue(fromAnsi(valueName), std::move(value));
      else
        code = ERROR_FILE_NOT_FOUND;
    });
    return code;
  });
}

int32_t RegCloseKey(HKEY key) {
  return Machine::current().keyHandles().close(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace win32
