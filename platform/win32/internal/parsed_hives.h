#pragma once
// The hives as last parsed in this program, so that a read of an unchanged hive (every
// GetSetting) does not parse the whole file again. A hive is known unchanged by its file's
// identity: its inode, size and times.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win32/registry.h"

namespace win32::registry {

class ParsedHives {
 public:
  // The hive in file as it is now: the one parsed before while the file is unchanged.
  std::shared_ptr<const Key> current(const std::filesystem::path& file);

 private:
  struct Parsed;
  std::mutex mutex_;
  std::map<std::filesystem::path, std::shared_ptr<const Parsed>> parsed_;
};

}  // namespace win32::registry
