#include "platform/win32/file_store.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/error.h"
#include "tests/support/raised.h"
#include "tests/support/scratch.h"

namespace win32 {
namespace {

using tests::support::Raised;
using tests::support::raisedBy;
using tests::support::readFile;
using tests::support::TempDir;
using tests::support::writeFile;

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The fixture is built anew for each test, so each has a folder of its own and can reuse the name
// Module1.bas.
class FileStore : public ::testing::Test {
 protected:
  fs::path write(std::string_view name, std::string_view bytes, fs::perms mode = fs::perms(0644)) const {
    fs::path file = dir.path() / name;
    writeFile(file, std::string(bytes));
    // Set after the file is written, so that the process's umask has no say in the mode and a test
    // can compare the exact bits.
    fs::permissions(file, mode);
    return file;
  }
  // The names in the folder but the given ones.
  static std::vector<std::string> others(const fs::path& folder, std::vector<std::string> known) {
    // The names come in the order the directory gives them, which is unspecified, so a test that
    // expects several must match them in any order.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
      if (std::find(known.begin(), known.end(), entry.path().filename()) == known.end())
        found.push_back(entry.path().filename());
    return found;
  }
  TempDir dir;
};

ssize_t failingWrite(int, const void*, size_t) {
  // The reason travels in errno: the message the tests expect ends in its text, here "No space
  // left on device".
  errno = ENOSPC;
  return -1;
}
// Writes half of what it is given, then the disk fails.
ssize_t writeHalfThenFail(int fd, const void* data, size_t size) {
  // Odd calls write half and even calls fail, so a caller that goes on after a short write meets
  // the error on its second call. Given 29 bytes it writes 14, and the call for the rest gets EIO.
  // After such a pair the flag is false again, ready for another run.
  static bool wroteHalf = false;
  wroteHalf = !wroteHalf;
  if (wroteHalf) return ::write(fd, data, size / 2);
  errno = EIO;
  return -1;
}
int failingRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}
int failingFsync(int) {
  errno = EIO;
  return -1;
}

// Each round fails at a different call and must end alike: error 75 naming the file and the call,
// the old bytes and mode still there, nothing left beside the file. A case that gives no fsync
// gets the system's from the member's default.
TEST_F(FileStore, AFailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
  const struct {
    const char* name;
    ReplaceCalls calls;
    const char* said;
    const char* call;
  } cases[] = {
      {"the disk is full", {failingWrite, ::rename}, "cannot write", "(write: No space left on device)"},
      {"a write fails half-way", {writeHalfThenFail, ::rename}, "cannot write", "(write: Input/output error)"},
      {"the rename fails", {::write, failingRename}, "cannot replace", "(rename: Invalid cross-device link)"},
      {"the fsync fails", {::write, ::rename, failingFsync}, "cannot write", "(fsync: Input/output error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = write("Module1.bas", "old bytes\r\n", fs::perms(0640));
    const Raised e = raisedBy([&] { replaceFile(file, "new bytes that never arrive\r\n", c.calls); });
    EXPECT_EQ(e.number, errPathFileAccess);
    EXPECT_THAT(e.description, HasSubstr(c.said));
    EXPECT_THAT(e.description, HasSubstr(c.call));
    EXPECT_THAT(e.description, HasSubstr(file.string()));
    EXPECT_EQ(readFile(file), "old bytes\r\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_THAT(others(dir.path(), {"Module1.bas"}), ::testing::IsEmpty());
  }
}

// Taken in steps, a replacement changes the file at its commit alone; one given up before it
// leaves no trace.
TEST_F(FileStore, AReplacementInStepsChangesTheFileAtItsCommit) {
  const fs::path file = write("Module1.bas", "old");
  // Makes a WriteContents that hands over the bytes in one piece. Only the view is captured, so
  // the characters must outlive the replacement, as string literals do.
  const auto contents = [](std::string_view bytes) {
    return [bytes](const std::function<void(std::string_view)>& put) { put(bytes); };
  };
  {
    PreparedReplacement givenUp(file, contents("never"));
    // This is as far as a replacement gets without its commit; the end of the block destroys it,
    // which must remove the temporary file.
    givenUp.makeDurable();
  }
  EXPECT_EQ(readFile(file), "old");
  EXPECT_THAT(others(dir.path(), {"Module1.bas"}), ::testing::IsEmpty());

  PreparedReplacement replacement(file, contents("new"));
  EXPECT_EQ(replacement.folder(), dir.path());
  replacement.makeDurable();
  // Even with the new contents on the disk, the name stands for the old file until the rename.
  EXPECT_EQ(readFile(file), "old");
  replacement.commit();
  EXPECT_EQ(readFile(file), "new");
  EXPECT_THAT(others(dir.path(), {"Module1.bas"}), ::testing::IsEmpty());
  syncFolder(replacement.folder());
}

// Writes the first 1.5 MiB it is given, then the disk is full.
ssize_t writeOneAndAHalfMiBThenFail(int fd, const void* data, size_t size) {
  // Adds up the sizes asked for over several calls. The call that reaches 3 << 19 = 1,572,864
  // bytes still goes through; the next one sets the count back to 0 and fails, so a later run
  // starts afresh.
  static size_t written = 0;
  if (written >= (size_t{3} << 19)) {
    written = 0;
    errno = ENOSPC;
    return -1;
  }
  written += size;
  return ::write(fd, data, size);
}

// A large file goes to the disk in stretches while it is written, whatever the pieces it is
// handed in: the file replaced holds all of it, and one whose writing fails after a stretch
// went is left as it was.
TEST_F(FileStore, ALargeFileIsWrittenWholeOrNotAtAll) {
  std::string bytes;
  // At least 7 << 19 = 3,670,016 bytes, so the failing write gives up well before the end. The
  // numbered lines make a lost or misplaced stretch show in the comparison.
  for (int i = 0; bytes.size() < (size_t{7} << 19); ++i) bytes += "x = " + std::to_string(i) + "\r\n";
  const auto inPieces = [&](const std::function<void(std::string_view)>& put) {
    std::string_view rest = bytes;
    // The sizes run 1, 3, 9 and so on to 177,147, then wrap: 531,441 % 200,003 = 131,435. As
    // 200,003 is not a multiple of 3, the size never becomes 0, which would make the loop endless.
    for (size_t size = 1; !rest.empty(); size = size * 3 % 200'003) {
      put(rest.substr(0, size));
      // substr stops at the end by itself, but remove_prefix must not be given more than is left.
      rest.remove_prefix(std::min(size, rest.size()));
    }
  };
  const fs::path file = write("Module1.bas", "old bytes\r\n");
  EXPECT_THAT(raisedBy([&] { replaceFile(file, inPieces, {writeOneAndAHalfMiBThenFail}); }).description,
              HasSubstr("(write: No space left on device)"));
  EXPECT_EQ(readFile(file), "old bytes\r\n");
  EXPECT_THAT(others(dir.path(), {"Module1.bas"}), ::testing::IsEmpty());
  replaceFile(file, inPieces);
  // Compared as a bool, so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(readFile(file) == bytes);
}

// The cases fail at different steps: the first folder can be opened and its fsync fails, the
// second does not exist, so the open fails before any fsync.
TEST_F(FileStore, AFolderThatCannotBeSyncedIsAnErrorNamingItAndTheCall) {
  const struct {
    fs::path folder;
    ReplaceCalls calls;
    std::string call;
  } cases[] = {
      {dir.path(), {::write, ::rename, failingFsync}, "(fsync: Input/output error)"},
      {dir.path() / "gone", {}, "(open: No such file or directory)"},
  };
  for (const auto& c : cases) {
    const Raised e = raisedBy([&] { syncFolder(c.folder, c.calls); });
    EXPECT_EQ(e.number, errPathFileAccess);
    EXPECT_EQ(e.description, "Path/File access error: cannot make the renames durable in the folder " +
                                 c.folder.string() + " " + c.call);
  }
}

TEST_F(FileStore, AReplacedFileKeepsItsModeAndOwner) {
  // 0604 differs from the 0600 of a private file and from the fixture's usual 0644, so a mode not
  // taken from the old file shows.
  const fs::path file = write("Module1.bas", "old", fs::perms(0604));
  // Giving a file to another user takes root's rights; run by anyone else, the test checks only
  // the bytes and the mode.
  const bool mayGiveAway = ::geteuid() == 0;
  if (mayGiveAway) {
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
  }
  replaceFile(file, "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(readFile(file), "new");
  // The mask drops the file type and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (mayGiveAway) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
}

TEST_F(FileStore, AReadOnlyFileIsRefusedWithPermissionDenied) {
  // No write permission at all is the read-only attribute, which even an administrator honours.
  const fs::path file = write("Module1.bas", "old", fs::perms(0444));
  const Raised e = raisedBy([&] { replaceFile(file, "new"); });
  EXPECT_EQ(e.number, errPermissionDenied);
  EXPECT_EQ(e.description, "Permission denied: " + file.string() + " is read-only; not written");
  EXPECT_EQ(readFile(file), "old");
  EXPECT_THAT(others(dir.path(), {"Module1.bas"}), ::testing::IsEmpty());
}

TEST_F(FileStore, ThroughSymbolicLinksTheTargetIsReplacedInItsFolderAndTheLinksStay) {
  const fs::path shared = write("shared/Module1.bas", "old", fs::perms(0640));
  fs::create_directories(dir.path() / "a" / "b");
  // A relative link is resolved from the folder it lies in: a/b/Link.bas leads to a/Module1.bas,
  // and that to shared/Module1.bas. Resolved from a/b, the second link would point to a/shared,
  // which does not exist.
  fs::create_symlink("../shared/Module1.bas", dir.path() / "a" / "Module1.bas");
  fs::create_symlink("../Module1.bas", dir.path() / "a" / "b" / "Link.bas");  // a link to a link
  replaceFile(dir.path() / "a" / "b" / "Link.bas", "new");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "a" / "Module1.bas"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "a" / "b" / "Link.bas"));
  EXPECT_EQ(readFile(shared), "new");
  EXPECT_EQ(fs::status(shared).permissions(), fs::perms(0640));
  EXPECT_THAT(others(dir.path() / "a", {"Module1.bas", "b"}), ::testing::IsEmpty());
  EXPECT_THAT(others(dir.path() / "shared", {"Module1.bas"}), ::testing::IsEmpty());
}

TEST_F(FileStore, AFileWithMoreThanOneHardLinkIsRefused) {
  const fs::path file = write("Module1.bas", "old");
  fs::create_hard_link(file, dir.path() / "Shared.bas");
  const Raised e = raisedBy([&] { replaceFile(file, "new"); });
  EXPECT_EQ(e.number, errPathFileAccess);
  EXPECT_THAT(e.description, HasSubstr(file.string() + " has 2 hard links"));
  // A rename over one name would have left the other alone with the old bytes and a count of 1.
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(readFile(dir.path() / "Shared.bas"), "old");
}

TEST_F(FileStore, ATemporaryFileLeftByAKilledWriterGoesAtTheNextReplacement) {
  const fs::path file = write("Module1.bas", "old");
  write(".Module1.bas.saving-k1ll3d", "half of it");
  write(".Other.bas.saving-k1ll3d", "another file's");
  const fs::path running = write(".Module1.bas.saving-runnin", "being written");
  // A flock belongs to the open file, not to the process, so this descriptor stands in the
  // replacement's way just as another process's would.
  const int held = ::open(running.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as its writer holds it
  replaceFile(file, "new");
  ::close(held);
  // Only the unlocked leftover of this very file goes; the one named for another file and the one
  // still locked stay.
  EXPECT_THAT(others(dir.path(), {"Module1.bas"}),
              ::testing::UnorderedElementsAre(".Other.bas.saving-k1ll3d", ".Module1.bas.saving-runnin"));
}

// One listing for many files: what it holds is taken from it, and a file it does not hold
// (one that appeared since, or another folder's) is looked for in the folder.
TEST_F(FileStore, AListingOfTheFolderFindsWhatKilledWritersLeftAndMissesNothingNewer) {
  const fs::path listed = write("Listed.bas", "old");
  write(".Listed.bas.saving-k1ll3d", "half of it");
  const FolderListing listing(dir.path());
  const fs::path appeared = write("Appeared.bas", "old");
  write(".Appeared.bas.saving-k1ll3d", "half of it");
  write(".Listed.bas.saving-l4t3r0", "left after the listing");
  // The listing holds Listed.bas, so only the leftover it knows of goes and l4t3r0, made later,
  // stays. Appeared.bas is not in it, so the folder itself is searched and its leftover is found.
  replaceFile(listed, "new", systemCalls(), &listing);
  replaceFile(appeared, "new", systemCalls(), &listing);
  EXPECT_THAT(others(dir.path(), {"Listed.bas", "Appeared.bas"}), ::testing::ElementsAre(".Listed.bas.saving-l4t3r0"));
  EXPECT_EQ(readFile(listed), "new");
  EXPECT_EQ(readFile(appeared), "new");

  const TempDir elsewhere;
  writeFile(elsewhere.path() / "Other.bas", "old");
  writeFile(elsewhere.path() / ".Other.bas.saving-k1ll3d", "half of it");
  replaceFile(elsewhere.path() / "Other.bas", "new", systemCalls(), &listing);
  EXPECT_FALSE(fs::exists(elsewhere.path() / ".Other.bas.saving-k1ll3d"));
}

TEST_F(FileStore, ALockHeldTooLongIsAnErrorNamingWhatIsLocked) {
  const fs::path lockFile = dir.path() / "HKEY_CURRENT_USER.lock";
  // An optional, so that the lock can be let go in the middle of the test. Both locks are taken in
  // one process, so the second must be kept out by the first object, not just by another process.
  std::optional<FileLock> holder(std::in_place, lockFile, "the registry hive HKEY_CURRENT_USER");
  const Raised e =
      raisedBy([&] { FileLock(lockFile, "the registry hive HKEY_CURRENT_USER", std::chrono::milliseconds(50)); });
  EXPECT_EQ(e.number, errPathFileAccess);
  EXPECT_THAT(e.description, HasSubstr("the registry hive HKEY_CURRENT_USER is locked by another program"));
  holder.reset();
  EXPECT_NO_THROW(FileLock(lockFile, "the registry hive HKEY_CURRENT_USER", std::chrono::milliseconds(50)));
}

}  // namespace
}  // namespace win32
