#pragma once
// The files that hold the platform's state (registry hives, profile files): read whole,
// replaced atomically, and, where several processes write, changed under a lock.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/unique_fd.h"

namespace win32 {

// The run time's numbers for file failures.
constexpr int32_t errPermissionDenied = 70;    // "Permission denied"
constexpr int32_t errPathFileAccess = 75;      // "Path/File access error"
constexpr int32_t errInvalidFileFormat = 321;  // "Invalid file format"

// Raises 321 naming the file and, when line is not 0, the line.
[[noreturn]] void raiseDamagedFile(const std::filesystem::path& file, size_t line, std::string_view what);
// Raises 75 naming the file, what was being done, the system call that failed (when one did)
// and the system's reason.
[[noreturn]] void raiseFileAccess(const std::filesystem::path& file, std::string_view doing, std::string_view call,
                                  int errnum);

// The file's bytes; nothing when it does not exist.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// The calls of a replacement that can fail once its temporary file exists; tests put failing
// ones in, and the system's stand for those they leave out.
struct ReplaceCalls {
  ssize_t (*write)(int fd, const void* data, size_t size) = ::write;
  int (*rename)(const char* from, const char* to) = ::rename;
  int (*fsync)(int fd) = ::fsync;  // of the temporary file, and of a folder (syncFolder)
};
const ReplaceCalls& systemCalls();

// The names in a folder, listed once for the replacement of many files in it: a replacement
// looks there for what a killed writer left beside its file, and in the folder itself for a
// file the listing does not hold (one that has appeared since).
class FolderListing {
 public:
  explicit FolderListing(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }
  bool holds(std::string_view name) const;
  std::vector<std::string> beginningWith(std::string_view prefix) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> names_;  // sorted
};

// Writes contents to a temporary file beside file and renames it over file, so that a reader
// sees either the old or the new file and a failure leaves the old one as it was, with no
// temporary file left. A symbolic link stays: its target is replaced, in the target's folder.
// The folder is created when missing; an existing file keeps its permissions and owner.
//
// Refused, leaving the file as it is: a file this user may not write, or one without any
// write permission, which is read-only as on Windows even to an administrator (70 "Permission
// denied"); one whose owner a replacement cannot keep (70); one with more than one hard link,
// whose other names a replacement would part from it (75).
//
// The temporary file is ".NAME.saving-XXXXXX"; one left by a writer that was killed is
// removed when the next replacement of the same file starts, found in listing when it is of
// the file's folder.
void replaceFile(const std::filesystem::path& file, std::string_view contents,
                 const ReplaceCalls& calls = systemCalls(), const FolderListing* listing = nullptr);

// Contents made as they are written: write hands them to put in pieces, so that they need not
// be held whole. An exception from write leaves the file as it was.
using WriteContents = std::function<void(const std::function<void(std::string_view)>& put)>;
void replaceFile(const std::filesystem::path& file, const WriteContents& write,
                 const ReplaceCalls& calls = systemCalls(), const FolderListing* listing = nullptr);

// A replacement (as replaceFile) in its three steps, so that many files can be replaced
// together, each step over all of them before the next: the object, once made, holds the
// temporary file with all of the contents, checked and refused as replaceFile refuses;
// makeDurable puts them on the disk (fsync); commit renames the temporary file over the file.
// A step that fails raises as replaceFile does, and a replacement destroyed before its commit
// leaves the file as it was and removes its temporary file. The temporary file is locked until
// the commit, so that no other replacement takes it for one a killed writer left.
class PreparedReplacement {
 public:
  PreparedReplacement(const std::filesystem::path& file, const WriteContents& write,
                      const ReplaceCalls& calls = systemCalls(), const FolderListing* listing = nullptr);
  PreparedReplacement(PreparedReplacement&&) noexcept;
  PreparedReplacement& operator=(PreparedReplacement&&) noexcept;
  ~PreparedReplacement();

  void makeDurable();
  void commit();
  // The folder the commit changes: the file's, or that of the target of its symbolic link.
  std::filesystem::path folder() const;

 private:
  // What a replacement makes: the modes of a new file and of the folders it lies in.
  struct NewModes {
    mode_t file;
    std::optional<mode_t> folders;  // nothing: as the process's umask has them
  };
  class Temporary;

  PreparedReplacement(const std::filesystem::path& file, const WriteContents& write, const ReplaceCalls& calls,
                      const FolderListing* listing, const NewModes& modes);
  friend void replacePrivateFile(const std::filesystem::path& file, std::string_view contents);

  std::filesystem::path file_, target_;
  ReplaceCalls calls_;
  std::unique_ptr<Temporary> temporary_;
};

// Makes the renames into folder durable, as an fsync of a file does its contents: a
// replacement's commit is on the disk once its folder is synced. Raises 75 naming the folder
// and the call that failed.
void syncFolder(const std::filesystem::path& folder, const ReplaceCalls& calls = systemCalls());

// As replaceFile, for the platform's state, which is the user's own: a file it makes can be
// read by this user alone (0600), and so can the folders it makes (0700).
void replacePrivateFile(const std::filesystem::path& file, std::string_view contents);

// Makes the missing folders of the path, each for this user alone (0700). Raises 75 naming
// the folder that cannot be made.
void makePrivateFolders(const std::filesystem::path& folder);

// How long a lock is waited for before the wait is given up: far longer than any writer of
// the platform's files holds one.
constexpr std::chrono::milliseconds kLockPatience{10'000};

// An exclusive lock on lockFile (created when missing, as the platform's state is, for this
// user alone), held for the object's lifetime. When
// another process holds it for longer than patience, raises 75 saying that what (such as "the
// registry hive HKEY_CURRENT_USER") is locked.
class FileLock {
 public:
  FileLock(const std::filesystem::path& lockFile, std::string_view what,
           std::chrono::milliseconds patience = kLockPatience);

 private:
  vb::UniqueFd fd_;  // closing it releases the lock
};

// An exclusive lock on an existing file itself, for a look at its bytes and their replacement
// as one step: two writers that both take it cannot both find the file as they read it and
// then both replace it. A replacement renames another file into the name's place, so the lock
// is taken again until it is on the file the name stands for. A process that dies lets go of
// it. Raises 75 for a file that cannot be opened, and as FileLock when it stays locked.
class InPlaceLock {
 public:
  explicit InPlaceLock(const std::filesystem::path& file, std::chrono::milliseconds patience = kLockPatience);

 private:
  vb::UniqueFd fd_;
};

}  // namespace win32
