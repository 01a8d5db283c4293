#pragma once
// What a run would change in a module file, as a patch that `patch -p1` and `git apply` take
// from the current folder: the whole file's lines numbered, its designer block and Attribute
// lines among them, with a/ and b/ paths relative to the current folder.

#include <string>

#include "platform/ide/files/module_file.h"

namespace run {

// The patch from the file on disk to the bytes the module's text would be saved as; empty
// when the module is unchanged. Raises ide::Failure naming the file when it cannot be read.
std::string filePatch(const ide::ModuleFile& file);

}  // namespace run
