#pragma once
// A run of its own: a copy of the platform's state (registry, Windows directory) in a
// temporary folder, named by PLATFORM_DIR for as long as the object lives, for this program
// and every program it starts. Whatever the add-in stores during the run (the templates it
// was given, whether its window was open) goes with the copy, and the user's own settings
// stay as they were, even when the run is killed. The folder is locked while the run lives,
// so that the next run can tell the folder of one that was killed, and removes it.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/runtime/unique_fd.h"
#include "platform/win32/machine.h"

namespace run {

class SeparateSettings {
 public:
  SeparateSettings();
  ~SeparateSettings();
  SeparateSettings(const SeparateSettings&) = delete;
  SeparateSettings& operator=(const SeparateSettings&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  void copyPlatformState(const std::filesystem::path& temporary) const;

  std::filesystem::path folder_;
  vb::UniqueFd lock_;  // on the folder, while the run lives
  std::optional<std::string> previous_;
  std::optional<win32::Machine> machine_;  // this program's, over the folder
};

}  // namespace run
