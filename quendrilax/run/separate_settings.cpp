#include "quendrilax/run/separate_settings.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "platform/win32/platform_dir.h"

namespace run {

namespace {

std::filesystem::path freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quendrilax-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "a temporary folder");
  return pattern;
}

}  // namespace

SeparateSettings::SeparateSettings() : folder_(freshFolder()) {
  if (const char* value = getenv("PLATFORM_DIR")) previous_ = value;
  const std::filesystem::path own = win32::platformDir();
  try {
    // Writers replace hive files by renaming, so each copy is one whole version of its file.
    for (const char* part : {"registry", "Windows"})
      if (std::filesystem::is_directory(own / part))
        std::filesystem::copy(own / part, folder_ / part, std::filesystem::copy_options::recursive);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
  setenv("PLATFORM_DIR", folder_.c_str(), 1);
  machine_.emplace(folder_);
}

SeparateSettings::~SeparateSettings() {
  if (previous_)
    setenv("PLATFORM_DIR", previous_->c_str(), 1);
  else
    unsetenv("PLATFORM_DIR");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace run
