#include "platform/win32/internal/parsed_hives.h"

#include <sys/stat.h>
#include <time.h>

#include <optional>
#include <string>

#include "platform/win32/file_store.h"
#include "platform/win32/internal/hive_format.h"

namespace win32::registry {

namespace {

// What tells one state of a hive's file from another: writers replace the file, which gives
// it a new inode, and an edit in place changes its times or size.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  // File times advance in ticks of the system clock, so an edit in place made in the same tick
  // as the one before leaves them as they were: only a file older than a tick is known by them.
  bool settled() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr long kTickNs = 100'000'000;  // well above any kernel's tick
    const long long age = (now.tv_sec - modified.tv_sec) * 1'000'000'000LL + (now.tv_nsec - modified.tv_nsec);
    return age > kTickNs;
  }

  static std::optional<FileIdentity> of(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  }
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

}  // namespace

struct ParsedHives::Parsed {
  FileIdentity identity;
  std::shared_ptr<const Key> hive;
};

std::shared_ptr<const Key> ParsedHives::current(const std::filesystem::path& file) {
  // Taken before the bytes are read, the identity is never newer than them: at worst a
  // hive is parsed once more than needed.
  const std::optional<FileIdentity> identity = FileIdentity::of(file);
  std::lock_guard lock(mutex_);
  auto it = parsed_.find(file);
  if (identity && it != parsed_.end() && it->second->identity == *identity) return it->second->hive;
  const std::optional<std::string> text = readWholeFile(file);
  auto hive = std::make_shared<const Key>(text ? parseHive(*text, file) : Key());
  if (identity && text && identity->settled())
    parsed_.insert_or_assign(file, std::make_shared<const Parsed>(Parsed{*identity, hive}));
  else
    parsed_.erase(file);
  return hive;
}

}  // namespace win32::registry
