#pragma once
// Replacing a file so that it holds either its old bytes or all of the new ones, never a part.

#include <filesystem>
#include <functional>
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

// As replaceFile, for an existing file, under a lock on it that every such replacement takes:
// check (which raises Failure to refuse) looks at the file first, and no other replacement
// comes between the check and the rename, however close two come.
void replaceCheckedFile(const std::filesystem::path& file, const std::function<void()>& check, const WriteBytes& write,
                        const win32::FolderListing* listing = nullptr);

}  // namespace ide
