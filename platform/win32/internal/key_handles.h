#pragma once
// The registry keys a program has opened (RegOpenKeyExA, RegCreateKeyExA), by handle, until
// it closes them. Root handles are always open.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/win32/registry.h"

namespace win32 {

struct OpenKey {
  HKEY root;
  std::string path;
};

class KeyHandles {
 public:
  std::optional<OpenKey> lookup(HKEY handle) {
    if (isRoot(handle)) return OpenKey{handle, {}};
    std::lock_guard lock(mutex_);
    auto it = open_.find(handle);
    if (it == open_.end()) return std::nullopt;
    return it->second;
  }
  HKEY open(OpenKey key) {
    std::lock_guard lock(mutex_);
    const HKEY handle = next_;
    next_ += 4;
    open_.emplace(handle, std::move(key));
    return handle;
  }
  bool close(HKEY handle) {
    if (isRoot(handle)) return true;
    std::lock_guard lock(mutex_);
    return open_.erase(handle) > 0;
  }

 private:
  static bool isRoot(HKEY h) { return h == HKEY_CLASSES_ROOT || h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE; }

  std::mutex mutex_;
  std::map<HKEY, OpenKey> open_;
  HKEY next_ = 0x100;
};

}  // namespace win32
