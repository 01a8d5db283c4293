#include "quendrilax/run/separate_settings.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/win32/platform_dir.h"

namespace run {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "quendrilax-run-";
// In a run's folder once the run holds the lock on it: a folder without one is still being
// made, and its lock may not be held yet.
constexpr const char* kOwnedMark = "owned";

// The temporary directory the system names (TMPDIR, else /tmp); raises naming it when it is
// not there.
fs::path temporaryDirectory() {
  const char* named = getenv("TMPDIR");
  fs::path folder = named && *named ? named : "/tmp";
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    throw std::runtime_error("the temporary directory " + folder.string() + " is missing or no folder");
  return folder;
}

// The failure names the system call that failed, when it was one.
[[noreturn]] void raiseIn(const fs::path& temporary, std::string_view doing, std::string_view call, int errnum) {
  std::string description = "cannot " + std::string(doing) + " in the temporary directory " + temporary.string() + " (";
  if (!call.empty()) description.append(call).append(": ");
  throw std::runtime_error(description.append(std::strerror(errnum)).append(")"));
}

// The folders of earlier runs that were killed, which could not remove their own: a run that
// lives holds the lock on its folder.
void removeFoldersOfEndedRuns(const fs::path& temporary) {
  std::error_code ec;
  for (fs::directory_iterator it(temporary, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& folder = it->path();
    if (!folder.filename().string().starts_with(kPrefix) || !fs::exists(folder / kOwnedMark)) continue;
    const vb::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.isOpen() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  }
}

}  // namespace

SeparateSettings::SeparateSettings() {
  const fs::path temporary = temporaryDirectory();
  removeFoldersOfEndedRuns(temporary);
  std::string pattern = (temporary / (std::string(kPrefix) + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) raiseIn(temporary, "make a folder", "mkdtemp", errno);
  folder_ = pattern;
  try {
    lock_.reset(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock_.isOpen()) raiseIn(temporary, "lock a folder", "open", errno);
    if (::flock(lock_.get(), LOCK_EX) != 0) raiseIn(temporary, "lock a folder", "flock", errno);
    const vb::UniqueFd mark(::open((folder_ / kOwnedMark).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (!mark.isOpen()) raiseIn(temporary, "mark a folder as its run's", "open", errno);
    copyPlatformState(temporary);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    throw;
  }
  if (const char* value = getenv("PLATFORM_DIR")) previous_ = value;
  setenv("PLATFORM_DIR", folder_.c_str(), 1);
  machine_.emplace(folder_);
}

// Writers replace hive files by renaming, so each copy is one whole version of its file.
void SeparateSettings::copyPlatformState(const fs::path& temporary) const {
  const fs::path& own = win32::platformDir();
  for (const char* part : {"registry", "Windows"}) {
    std::error_code ec;
    if (fs::is_directory(own / part)) fs::copy(own / part, folder_ / part, fs::copy_options::recursive, ec);
    if (ec) raiseIn(temporary, "copy the platform's settings", {}, ec.value());
  }
}

SeparateSettings::~SeparateSettings() {
  if (previous_)
    setenv("PLATFORM_DIR", previous_->c_str(), 1);
  else
    unsetenv("PLATFORM_DIR");
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

}  // namespace run
