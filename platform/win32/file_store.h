#pragma once
// The files that hold the platform's state (registry hives, profile files): read whole,
// replaced atomically, and, where several processes write, changed under a lock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The run time's numbers for file failures.
constexpr int32_t errPathFileAccess = 75;     // "Path/File access error"
constexpr int32_t errInvalidFileFormat = 321;  // "Invalid file format"

// Raises 321 naming the file and, when line is not 0, the line.
[[noreturn]] void raiseDamagedFile(const std::filesystem::path& file, size_t line, std::string_view what);
// Raises 75 naming the file, what was being done and the system's reason.
[[noreturn]] void raiseFileAccess(const std::filesystem::path& file, std::string_view doing, int errnum);

// The file's bytes; nothing when it does not exist.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// Writes contents to a temporary file beside file and renames it over file, so that a reader
// sees either the old or the new file and a failure leaves the old one as it was. The folder
// is created when missing; an existing file's permissions are kept.
void replaceFile(const std::filesystem::path& file, std::string_view contents);

// An exclusive lock on lockFile (created when missing), held for the object's lifetime.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& lockFile);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace win32
