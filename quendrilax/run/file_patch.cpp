#include "quendrilax/run/file_patch.h"

#include <vector>

#include "platform/ide/files/atomic_file.h"
#include "platform/ide/files/unified_diff.h"

namespace run {

namespace {

// A file's lines as patch reads them: split at LF, each keeping the CR in front of it.
struct FileLines {
  std::vector<std::string> lines;
  bool lastEnded = true;
};

FileLines linesOf(std::string_view bytes) {
  FileLines file;
  while (!bytes.empty()) {
    const size_t lf = bytes.find('\n');
    file.lines.emplace_back(bytes.substr(0, lf));
    if (lf == std::string_view::npos) {
      file.lastEnded = false;
      break;
    }
    bytes.remove_prefix(lf + 1);
  }
  return file;
}

}  // namespace

std::string filePatch(const ide::ModuleFile& file) {
  if (!file.changed()) return {};
  const FileLines before = linesOf(ide::readWholeFile(file.path()));
  const FileLines after = linesOf(file.bytes());
  const std::string name = std::filesystem::proximate(file.path()).generic_string();
  return ide::unifiedDiff(before.lines, after.lines, "a/" + name, "b/" + name, {before.lastEnded, after.lastEnded});
}

}  // namespace run
