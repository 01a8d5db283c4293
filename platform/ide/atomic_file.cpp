/*
 * Reads a file in one piece, and replaces one through a temporary file in the same folder. The
 * replacement keeps a fixed order: create, set the mode, write, sync, close, rename. A failure
 * after the creation, the rename included, removes the temporary file and leaves the target as it
 * was. Errors end as a Failure with the file's name, the step and the errno text.
 */
#include "platform/ide/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/ide/failure.h"

namespace ide {

namespace {

[[noreturn]] void failWithErrno(const std::filesystem::path& file, std::string_view what, int error) {
  throw Failure(file.string() + ": " + std::string(what) + ": " + std::strerror(error));
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno, so one is supplied for the caller's message.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    // write may take a part: of 10 bytes with 4 taken, the next round sends the other 6.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string readWholeFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) throw Failure(file.string() + ": file not found");
  // A directory, a pipe or a device is not a source file, and reading a pipe could wait for ever.
  if (!std::filesystem::is_regular_file(status)) throw Failure(file.string() + ": not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) failWithErrno(file, "cannot be read", errno);
  std::ostringstream bytes;
  // An empty file sets the fail bit of bytes, not the bad bit of in, so it comes back as an empty
  // string.
  bytes << in.rdbuf();
  if (in.bad()) failWithErrno(file, "cannot be read", errno);
  return std::move(bytes).str();
}

void replaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::string temp = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) failWithErrno(file, "cannot create a temporary file beside it", errno);
  auto discard = [&](std::string_view what) {
    // Saved first, since close and unlink may overwrite errno.
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    failWithErrno(file, what, error);
  };
  struct stat original {};
  if (::stat(file.c_str(), &original) == 0 && ::fchmod(fd, original.st_mode & 07777) != 0)
    discard("cannot set the permissions of the temporary file");
  if (!writeAll(fd, bytes)) discard("cannot be written");
  if (::fsync(fd) != 0) discard("cannot be written");
  // Not through discard, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    failWithErrno(file, "cannot be written", error);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    failWithErrno(file, "cannot be replaced", error);
  }
}

}  // namespace ide
