// libFuzzer target: the IDE's module loader on arbitrary file bytes. A file must load, or be
// refused with Failure naming it; a loaded one gives back its bytes exactly while nothing is
// inserted, and again once a line put in is taken out. Anything else, or a crash, is a fault.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ide/base/failure.h"
#include "platform/ide/files/module_file.h"

namespace {

// One file, rewritten for every input, in a folder of this run's own: in memory where the
// system has a folder there, since the disk would take most of the time. Removed at the end.
const std::filesystem::path& moduleFile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string folder = (base / "module_fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    return std::filesystem::path(folder) / "M.bas";
  }();
  // Registered once the file's name is made, so that it runs before the name goes.
  static const bool removedAtTheEnd = std::atexit([] {
                                        std::error_code ignored;
                                        std::filesystem::remove_all(moduleFile().parent_path(), ignored);
                                      }) == 0;
  (void)removedAtTheEnd;
  return file;
}

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(moduleFile(), std::ios::binary | std::ios::trunc) << bytes;
  std::optional<ide::ModuleFile> module;
  try {
    static const ide::CodePage codePage(1252);
    module.emplace(ide::ModuleFile::read(moduleFile(), codePage));
  } catch (const ide::Failure&) {
    return 0;
  }
  check(module->bytes() == bytes);
  check(!module->changed());
  // A line put in where the first byte says, and taken out again: the file's bytes as they were.
  const size_t at = size == 0 ? 0 : data[0] % (module->text().size() + 1);
  module->insertLines(at, {"    Debug.Print \"inserted\""});
  check(module->text().size() == module->savedLines().size() + 1);
  module->deleteLines(at, 1);
  check(!module->changed());
  check(module->bytes() == bytes);
  return 0;
}
