#include "platform/ide/files/atomic_file.h"

#include <fstream>
#include <optional>
#include <utility>

#include "platform/ide/base/failure.h"
#include "platform/runtime/error.h"
#include "platform/win32/file_store.h"

namespace ide {

namespace {

// The platform says what went wrong with a file as a run-time error; the IDE reports it.
template <class FileWork>
decltype(auto) reportedAsFailure(FileWork&& work) {
  try {
    return work();
  } catch (const vb::Error& error) {
    throw Failure(error.description());
  }
}

void refuseAllButRegularFiles(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) throw Failure(file.string() + ": file not found");
  // A directory, a pipe or a device is not a source file, and reading a pipe could wait for ever.
  if (!std::filesystem::is_regular_file(status)) throw Failure(file.string() + ": not a regular file");
}

}  // namespace

std::string readWholeFile(const std::filesystem::path& file) {
  refuseAllButRegularFiles(file);
  std::optional<std::string> bytes = reportedAsFailure([&] { return win32::readWholeFile(file); });
  if (!bytes) throw Failure(file.string() + ": file not found");
  return std::move(*bytes);
}

void readInPieces(const std::filesystem::path& file, const std::function<void(std::string_view)>& take) {
  refuseAllButRegularFiles(file);
  std::ifstream in(file, std::ios::binary);
  std::string piece(size_t{64} * 1024, '\0');
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
    take(std::string_view(piece).substr(0, static_cast<size_t>(in.gcount())));
  if (in.bad() || !in.eof()) throw Failure(file.string() + ": cannot be read");
}

void replaceFile(const std::filesystem::path& file, const WriteBytes& write, const win32::FolderListing* listing) {
  reportedAsFailure([&] { win32::replaceFile(file, write, win32::systemCalls(), listing); });
}

namespace {

win32::InPlaceLock lockOrRefuse(const std::filesystem::path& file, const std::function<void()>& check) {
  try {
    return win32::InPlaceLock(file);
  } catch (const vb::Error& error) {
    check();  // a file gone or unreadable is refused as check says
    throw Failure(error.description());
  }
}

}  // namespace

CheckedReplacement::CheckedReplacement(const std::filesystem::path& file, std::function<void()> check,
                                       const win32::ReplaceCalls& calls)
    : file_(file), check_(std::move(check)), calls_(calls), lock_(lockOrRefuse(file_, check_)) {}

void CheckedReplacement::write(const WriteBytes& write, const win32::FolderListing* listing) {
  check_();
  reportedAsFailure([&] { replacement_.emplace(file_, write, calls_, listing); });
}

void CheckedReplacement::makeDurable() {
  reportedAsFailure([&] { replacement_->makeDurable(); });
}

// The file is checked once the new bytes are written, while the disk takes them (a large file's
// are on their way as they are written), so that the check costs no time of its own.
void CheckedReplacement::writeDurably(const WriteBytes& write, const win32::FolderListing* listing) {
  try {
    reportedAsFailure([&] { replacement_.emplace(file_, write, calls_, listing); });
  } catch (...) {
    check_();  // a refusal comes before a failure of the writing, as in write
    throw;
  }
  try {
    check_();
  } catch (...) {
    replacement_.reset();  // and its temporary file with it
    throw;
  }
  makeDurable();
}

void CheckedReplacement::commit() {
  reportedAsFailure([&] { replacement_->commit(); });
}

}  // namespace ide
