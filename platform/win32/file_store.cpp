#include "platform/win32/file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/runtime/error.h"

namespace win32 {

namespace fs = std::filesystem;

void raiseDamagedFile(const fs::path& file, size_t line, std::string_view what) {
  std::string description = "Invalid file format in " + file.string();
  if (line != 0) description += ", line " + std::to_string(line);
  description.append(": ").append(what);
  vb::raise(errInvalidFileFormat, std::move(description), {});
}

void raiseFileAccess(const fs::path& file, std::string_view doing, int errnum) {
  std::string description = "Path/File access error: cannot ";
  description.append(doing).append(" ").append(file.string()).append(" (").append(std::strerror(errnum)).append(")");
  vb::raise(errPathFileAccess, std::move(description), {});
}

namespace {

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the data reached the file.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> readWholeFile(const fs::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    raiseFileAccess(file, "read", errno);
  }
  std::string contents;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raiseFileAccess(file, "read", errno);
    if (n == 0) return contents;
    contents.append(buffer, static_cast<size_t>(n));
  }
}

void replaceFile(const fs::path& file, std::string_view contents) {
  std::error_code ec;
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
  if (ec) raiseFileAccess(file.parent_path(), "create the folder", ec.value());

  std::string temp = (file.parent_path() / ('.' + file.filename().string() + ".XXXXXX")).string();
  Descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) raiseFileAccess(file, "write", errno);

  struct stat existing {};
  const mode_t mode = ::stat(file.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
  const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), contents) && ::fsync(fd.get()) == 0;
  const int writeError = errno;
  if (!fd.close() || !written) {
    ::unlink(temp.c_str());
    raiseFileAccess(file, "write", written ? errno : writeError);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temp.c_str());
    raiseFileAccess(file, "replace", renameError);
  }
}

FileLock::FileLock(const fs::path& lockFile) {
  std::error_code ec;
  fs::create_directories(lockFile.parent_path(), ec);
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) raiseFileAccess(lockFile, "open the lock file", errno);
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int lockError = errno;
    ::close(fd_);
    raiseFileAccess(lockFile, "lock", lockError);
  }
}

FileLock::~FileLock() { ::close(fd_); }  // closing releases the lock

}  // namespace win32
