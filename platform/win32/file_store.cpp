/*
 * Reads whole files, replaces files so that a reader sees the old contents or the new, and locks
 * files between processes. A replacement is written to a locked temporary file beside its target,
 * given the old file's owner and mode, synced, and then renamed over the target; until the rename,
 * a failure leaves the old file untouched and the temporary is removed. The lock on a temporary
 * also tells other writers that it is in use, so they clear away just those whose writer has died.
 * Failures are raised as run-time errors that name the file and the step.
 */
#include "platform/win32/file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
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

void raiseFileAccess(const fs::path& file, std::string_view doing, std::string_view call, int errnum) {
  std::string description = "Path/File access error: cannot ";
  description.append(doing).append(" ").append(file.string()).append(" (");
  // An empty call is left out, for a failure found here and not reported by a system call.
  // Otherwise the text ends like "(open: Permission denied)".
  if (!call.empty()) description.append(call).append(": ");
  description.append(std::strerror(errnum)).append(")");
  vb::raise(errPathFileAccess, std::move(description), {});
}

namespace {

bool writeAll(int fd, std::string_view data, const ReplaceCalls& calls) {
  while (!data.empty()) {
    const ssize_t n = calls.write(fd, data.data(), data.size());
    // A signal before any byte was written is no failure. A short write is none either: the rest
    // of data goes out on the next turn.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

[[noreturn]] void raisePermissionDenied(const fs::path& file, std::string_view why) {
  std::string description = "Permission denied: ";
  description.append(file.string()).append(" ").append(why).append("; not written");
  vb::raise(errPermissionDenied, std::move(description), {});
}

// The file a path names once its symbolic links are followed, each relative to its own folder.
fs::path linkTarget(const fs::path& file) {
  fs::path target = file;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    // A path that does not exist ends the walk too, so a link to a missing file yields the file to
    // be created.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    // Forty links are followed and one more raises, so links that form a circle end here.
    if (hops == 40) raiseFileAccess(file, "follow the links of", {}, ELOOP);
    std::error_code ec;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) raiseFileAccess(file, "follow the links of", "readlink", ec.value());
    // A link /a/x to ../b/y gives /a/../b/y: a relative link counts from the folder it lies in,
    // not from the current one.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

std::string temporaryPrefix(const fs::path& file) {
  // For data.ini this gives ".data.ini.saving-", to which mkstemp adds six characters.
  std::string prefix = ".";
  return prefix.append(file.filename().string()).append(".saving-");
}

fs::path folderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

// A writer holds a lock on its temporary file until it is renamed, so one that can be locked
// was left by a writer that was killed.
void removeLeftTemporaries(const fs::path& file, const FolderListing* listing) {
  const std::string prefix = temporaryPrefix(file);
  const fs::path folder = folderOf(file);
  // A listing is used just when it is of this folder and has the file in it; otherwise the folder
  // is read afresh.
  const bool listed = listing && listing->folder() == folder && listing->holds(file.filename().string());
  for (const std::string& name : (listed ? *listing : FolderListing(folder)).beginningWith(prefix)) {
    // The six characters are those of mkstemp; a longer or shorter name is not one of these
    // temporaries.
    if (name.size() != prefix.size() + 6) continue;
    const fs::path left = folder / name;
    // O_NONBLOCK keeps a FIFO of that name from holding up the open, and O_NOFOLLOW refuses a
    // symbolic link.
    const vb::UniqueFd fd(::open(left.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
      ::unlink(left.c_str());
  }
}

// An inode number is unique only within its device, so both are compared.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What a replacement must keep of the file it replaces, or refuse to replace it.
struct stat existingFile(const fs::path& file, const fs::path& target) {
  struct stat st {};
  // The zeroed result has a link count of 0, which the constructor reads as "no such file".
  if (::stat(target.c_str(), &st) != 0) return {};
  // Tested apart from the access check below, which the superuser would pass even for a file of
  // mode 0444.
  if ((st.st_mode & 0222) == 0) raisePermissionDenied(file, "is read-only");
  // A rename needs write permission on the folder and not on the file, so without this check a
  // file the user may not write would be replaced all the same. AT_EACCESS asks for the effective
  // user.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    raisePermissionDenied(file, "may not be written by this user");
  if (st.st_nlink > 1) {
    std::string description = "Path/File access error: ";
    description.append(file.string()).append(" has ").append(std::to_string(st.st_nlink));
    description.append(" hard links, and replacing it would part it from the others; not written");
    vb::raise(errPathFileAccess, std::move(description), {});
  }
  return st;
}

// A large file's bytes are handed to the disk a MiB at a time as they are written, and the rest
// once all are: the disk writes them while the writer goes on, and the fsync that follows
// waits only for what is still on its way. A small file is left to its fsync.
class WriteBehind {
 public:
  explicit WriteBehind(int fd) : fd_(fd) {}
  void written(size_t bytes) {
    written_ += bytes;
    // With pieces of 64 KiB, the sixteenth brings the count to 1 MiB and starts the first
    // hand-over.
    if (written_ - handedOver_ >= kStretch) handOver();
  }
  void finish() {
    // handedOver_ is still 0 for a file that stayed below 1 MiB, and then nothing is started.
    if (handedOver_ > 0 && written_ > handedOver_) handOver();
  }

 private:
  static constexpr size_t kStretch = size_t{1} << 20;

  // Only a start of the writing: the fsync waits for it all the same and reports its failure.
  void handOver() {
    (void)::sync_file_range(fd_, static_cast<off_t>(handedOver_), static_cast<off_t>(written_ - handedOver_),
                            SYNC_FILE_RANGE_WRITE);
    handedOver_ = written_;
  }

  int fd_;
  size_t written_ = 0, handedOver_ = 0;
};

void writeInGatheredPieces(int fd, const fs::path& file, const WriteContents& write, const ReplaceCalls& calls) {
  // Small pieces are gathered, so that a piece is not a system call of its own.
  constexpr size_t kGathered = size_t{64} * 1024;
  std::string gathered;
  WriteBehind behind(fd);
  const auto writeOut = [&](std::string_view bytes) {
    if (!writeAll(fd, bytes, calls)) raiseFileAccess(file, "write", "write", errno);
    behind.written(bytes.size());
  };
  write([&](std::string_view piece) {
    // With 60 KiB gathered and a piece of 10 KiB, the 60 are written and the 10 start the next
    // batch. Writing the gathered bytes first also keeps the order when a large piece follows.
    if (gathered.size() + piece.size() > kGathered) {
      writeOut(gathered);
      gathered.clear();
    }
    // A piece this large skips the buffer. Nothing is pending by now: either it was just written
    // out or the buffer was empty.
    if (piece.size() >= kGathered) return writeOut(piece);
    // Reserved at the first small piece, so contents handed over in one large piece need no
    // buffer.
    if (gathered.capacity() < kGathered) gathered.reserve(kGathered);
    gathered.append(piece);
  });
  writeOut(gathered);
  behind.finish();
}

}  // namespace

std::optional<std::string> readWholeFile(const fs::path& file) {
  const vb::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only a missing file gives nothing; an empty one gives an empty string, and other failures
    // raise.
    if (errno == ENOENT) return std::nullopt;
    raiseFileAccess(file, "read", "open", errno);
  }
  std::string contents;
  // Read into a string of the file's size: growing one by doubling would hold two copies.
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) contents.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raiseFileAccess(file, "read", "read", errno);
    // The end is where read returns 0, not st_size, so a file that grows or reports size 0 is
    // still read whole.
    if (n == 0) return contents;
    contents.append(buffer, static_cast<size_t>(n));
  }
}

FolderListing::FolderListing(const fs::path& folder) : folder_(folder.empty() ? fs::path(".") : folder) {
  std::error_code ec;
  // A folder that cannot be read gives an empty listing and no error. The names are a snapshot,
  // sorted below because both look-ups search by halving.
  fs::directory_iterator entries(folder_, ec);
  for (; !ec && entries != fs::directory_iterator(); entries.increment(ec))
    names_.push_back(entries->path().filename().string());
  std::sort(names_.begin(), names_.end());
}

bool FolderListing::holds(std::string_view name) const {
  return std::binary_search(names_.begin(), names_.end(), name);
}

std::vector<std::string> FolderListing::beginningWith(std::string_view prefix) const {
  std::vector<std::string> names;
  // In sorted order the names with a common prefix stand together, and lower_bound finds the first
  // of them.
  for (auto it = std::lower_bound(names_.begin(), names_.end(), prefix); it != names_.end() && it->starts_with(prefix);
       ++it)
    names.push_back(*it);
  return names;
}

const ReplaceCalls& systemCalls() {
  static constexpr ReplaceCalls calls{};
  return calls;
}

// The temporary file of one replacement, locked until it is renamed; removed unless it became the file.
class PreparedReplacement::Temporary {
 public:
  // Between its creation and its lock another replacement of the file may take it for one a
  // killed writer left, and remove it: then it is no longer this one's, and another is made.
  explicit Temporary(const fs::path& target) {
    for (;;) {
      // Beside the target, so that the rename stays within one file system. mkstemp writes the
      // name it chose over the six X's.
      path_ = (target.parent_path() / temporaryPrefix(target)).string() + "XXXXXX";
      fd_.reset(::mkstemp(path_.data()));
      if (fd_.get() < 0) raiseFileAccess(target, "create a temporary file beside", "mkstemp", errno);
      ::flock(fd_.get(), LOCK_EX);
      struct stat made {
      }, named{};
      // The name must still lead to the locked file. If it is gone or leads to another, the next
      // turn's reset closes this descriptor and a new file is made.
      if (::fstat(fd_.get(), &made) == 0 && ::stat(path_.c_str(), &named) == 0 && sameFile(made, named)) return;
    }
  }
  ~Temporary() {
    // An open descriptor means that the rename did not happen. The file is unlinked while the lock
    // is still held, since fd_ closes after this body.
    if (fd_.isOpen()) ::unlink(path_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int fd() const { return fd_.get(); }
  const char* path() const { return path_.c_str(); }
  // Now the file itself: its lock would only hold up the next replacement's.
  void renamed() { fd_.reset(); }

 private:
  std::string path_;
  vb::UniqueFd fd_;
};

PreparedReplacement::PreparedReplacement(const fs::path& file, const WriteContents& write, const ReplaceCalls& calls,
                                         const FolderListing* listing)
    : PreparedReplacement(file, write, calls, listing, {0644, std::nullopt}) {}

PreparedReplacement::PreparedReplacement(const fs::path& file, const WriteContents& write, const ReplaceCalls& calls,
                                         const FolderListing* listing, const NewModes& modes)
    : file_(file), target_(linkTarget(file)), calls_(calls) {
  if (modes.folders) {
    // Missing folders get mode 0700 here, whereas create_directories below leaves their mode to
    // the umask.
    makePrivateFolders(target_.parent_path());
  } else {
    std::error_code ec;
    if (!target_.parent_path().empty()) fs::create_directories(target_.parent_path(), ec);
    if (ec) raiseFileAccess(target_.parent_path(), "create the folder", "mkdir", ec.value());
  }

  // Checked before anything is created beside the target, so a refused replacement leaves no
  // temporary file.
  const struct stat existing = existingFile(file_, target_);
  const bool exists = existing.st_nlink != 0;
  removeLeftTemporaries(target_, listing);
  temporary_ = std::make_unique<Temporary>(target_);

  struct stat made {};
  ::fstat(temporary_->fd(), &made);
  // mkstemp made the file as the current user, so an owner or group that differs has to be set. If
  // that is not allowed, the replacement is refused rather than the owner changed.
  if (exists && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
      ::fchown(temporary_->fd(), existing.st_uid, existing.st_gid) != 0)
    raisePermissionDenied(file_, "belongs to another user or group, which a replacement could not keep");
  // After the owner: a change of owner clears the set-user-ID bit.
  if (::fchmod(temporary_->fd(), exists ? existing.st_mode & 07777 : modes.file) != 0)
    raiseFileAccess(file_, "set the permissions of", "fchmod", errno);
  // If this raises, the members are destroyed, and temporary_ takes its file with it.
  writeInGatheredPieces(temporary_->fd(), file_, write, calls_);
}

// Defaulted here, where Temporary is complete, as unique_ptr needs to delete it. A moved-from
// replacement has no temporary_ and must not be synced or committed.
PreparedReplacement::PreparedReplacement(PreparedReplacement&&) noexcept = default;
PreparedReplacement& PreparedReplacement::operator=(PreparedReplacement&&) noexcept = default;
PreparedReplacement::~PreparedReplacement() = default;

void PreparedReplacement::makeDurable() {
  // Belongs before commit: a rename that reached the disk before the data could leave an empty or
  // partial file after a crash. After commit the descriptor is closed.
  if (calls_.fsync(temporary_->fd()) != 0) raiseFileAccess(file_, "write", "fsync", errno);
}

void PreparedReplacement::commit() {
  // On failure the temporary still holds its descriptor, so its destructor removes the file. The
  // rename goes to target_, which leaves a symbolic link in place.
  if (calls_.rename(temporary_->path(), target_.c_str()) != 0) raiseFileAccess(file_, "replace", "rename", errno);
  temporary_->renamed();
}

// The folder of the link's target, where the rename takes place, and so the one to give to
// syncFolder.
fs::path PreparedReplacement::folder() const { return folderOf(target_); }

void replaceFile(const fs::path& file, std::string_view contents, const ReplaceCalls& calls,
                 const FolderListing* listing) {
  replaceFile(
      file, [&](const std::function<void(std::string_view)>& put) { put(contents); }, calls, listing);
}

void replaceFile(const fs::path& file, const WriteContents& write, const ReplaceCalls& calls,
                 const FolderListing* listing) {
  PreparedReplacement replacement(file, write, calls, listing);
  // The file's bytes are synced but its folder is not: a caller that needs the rename itself to
  // survive a crash calls syncFolder afterwards.
  replacement.makeDurable();
  replacement.commit();
}

void replacePrivateFile(const fs::path& file, std::string_view contents) {
  // The modes 0600 and 0700 apply to what is newly made; a file that exists keeps its own mode.
  PreparedReplacement replacement(file, [&](const std::function<void(std::string_view)>& put) { put(contents); },
                                  systemCalls(), nullptr, {0600, 0700});
  replacement.makeDurable();
  replacement.commit();
}

void syncFolder(const fs::path& folder, const ReplaceCalls& calls) {
  const vb::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.isOpen()) raiseFileAccess(folder, "make the renames durable in the folder", "open", errno);
  // A rename changes the folder's entries, so syncing the folder puts it on disk. One call covers
  // several renames in the same folder.
  if (calls.fsync(fd.get()) != 0) raiseFileAccess(folder, "make the renames durable in the folder", "fsync", errno);
}

void makePrivateFolders(const fs::path& folder) {
  // Ends the recursion at the first folder that exists, or at the empty parent of a relative path.
  // Folders already there keep their mode.
  if (folder.empty() || fs::is_directory(folder)) return;
  makePrivateFolders(folder.parent_path());
  // EEXIST is accepted because another process may have made the folder since the test above.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    raiseFileAccess(folder, "create the folder", "mkdir", errno);
}

namespace {

// Waits for an exclusive lock on fd, the descriptor of lockFile, for up to patience.
void awaitLock(int fd, const fs::path& lockFile, std::string_view what, std::chrono::milliseconds patience) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, since the calls that follow may change errno.
    const int lockError = errno;
    if (lockError == EINTR) continue;
    // The lock is tried before the time is checked, so a patience of 0 still makes one attempt.
    if (lockError != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
      if (lockError != EWOULDBLOCK) raiseFileAccess(lockFile, "lock", "flock", lockError);
      std::string description = "Path/File access error: ";
      description.append(what).append(" is locked by another program; gave up after ");
      description.append(std::to_string(patience.count())).append(" ms waiting for ").append(lockFile.string());
      vb::raise(errPathFileAccess, std::move(description), {});
    }
    std::this_thread::sleep_for(pause);
    // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms, so a short wait ends quickly and a long
    // one costs little.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace

FileLock::FileLock(const fs::path& lockFile, std::string_view what, std::chrono::milliseconds patience) {
  makePrivateFolders(lockFile.parent_path());
  // Created if missing, for this user alone. The lock belongs to the open descriptor, so it lasts
  // until fd_ is closed, and it also goes when the process dies.
  fd_.reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd_.isOpen()) raiseFileAccess(lockFile, "open the lock file", "open", errno);
  awaitLock(fd_.get(), lockFile, what, patience);
}

InPlaceLock::InPlaceLock(const fs::path& file, std::chrono::milliseconds patience) {
  for (;;) {
    fd_.reset(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_.isOpen()) raiseFileAccess(file, "open", "open", errno);
    awaitLock(fd_.get(), file, file.string(), patience);
    struct stat locked {
    }, named{};
    // While this waited, a replacement may have been renamed over the file, leaving the lock on
    // the old one. The loop then opens the file now under that name and waits again, with the full
    // patience.
    if (::fstat(fd_.get(), &locked) == 0 && ::stat(file.c_str(), &named) == 0 && sameFile(locked, named)) return;
  }
}

}  // namespace win32
