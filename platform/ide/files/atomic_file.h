#pragma once
// Replacing a file so that it holds either its old bytes or all of the new ones, never a part.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/file_store.h"

namespace ide {

// The whole file; raises Failure naming it when it is missing, no regular file or unreadable.
std::string readWholeFile(const std::filesystem::path& file);

// The file's bytes handed to take in pieces, so that it need not be held whole; raises Failure
// as readWholeFile does.
void readInPieces(const std::filesystem::path& file, const std::function<void(std::string_view)>& take);

// Hands bytes to put, in pieces.
using WriteBytes = win32::WriteContents;

// Writes the bytes that write hands over to a temporary file beside file (beside the target of a symbolic link), then
// renames it over it, keeping its permissions and owner; refuses a read-only file and one with
// other hard links (win32::replaceFile). Raises Failure naming the file; file is then unchanged.
// An exception from write leaves the file as it was. A listing of the file's folder spares
// the replacement a look through the folder of its own.
void replaceFile(const std::filesystem::path& file, const WriteBytes& write,
                 const win32::FolderListing* listing = nullptr);

// The replacement of an existing file in steps (win32::PreparedReplacement), under a lock on it
// that every such replacement takes, so that many files can be replaced together: the lock is
// taken when the object is made; write runs check (which raises Failure to refuse) on the file
// and writes the new bytes beside it; makeDurable puts them on the disk; commit renames them
// over the file; writeDurably does the first two steps of one file at once. No other
// replacement comes between the check and the rename, however close two come. Each step raises
// Failure naming the file, and a replacement given up before its commit leaves the file as it
// was, with no temporary file left.
class CheckedReplacement {
 public:
  // A file that cannot be opened is refused as check says.
  CheckedReplacement(const std::filesystem::path& file, std::function<void()> check,
                     const win32::ReplaceCalls& calls = win32::systemCalls());

  // An exception from write leaves the file as it was. A listing of the file's folder spares
  // the replacement a look through the folder of its own.
  void write(const WriteBytes& write, const win32::FolderListing* listing = nullptr);
  void makeDurable();
  // write and makeDurable, with check between them, while the new bytes go to the disk. A
  // refusal by check is raised before a failure of the writing, as write raises it.
  void writeDurably(const WriteBytes& write, const win32::FolderListing* listing = nullptr);
  void commit();
  // The folder a commit changes (win32::syncFolder makes it durable).
  std::filesystem::path folder() const { return replacement_->folder(); }

 private:
  std::filesystem::path file_;
  std::function<void()> check_;
  win32::ReplaceCalls calls_;
  win32::InPlaceLock lock_;
  std::optional<win32::PreparedReplacement> replacement_;
};

}  // namespace ide
