#pragma once
// Opening a project from its .vbp and the module files it names, and saving it back.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ide/files/code_page.h"
#include "platform/ide/files/project.h"
#include "platform/win32/file_store.h"

namespace ide {

// Raises Failure naming the file, and the line where there is one, for a .vbp that cannot be
// read or is no project file, or a module that cannot be read; nothing is opened then. As VB
// does, an entry whose file is missing (or no regular file), or whose component's name is
// taken already, is left out, and Project::leftOut says why.
Project loadProject(const std::filesystem::path& vbp, const CodePage& codePage);

// The module files the project's entries name that are there, in the order of the .vbp,
// without reading them. Raises Failure as loadProject does for the .vbp itself.
std::vector<std::filesystem::path> listedFiles(const std::filesystem::path& vbp, const CodePage& codePage);

// Writes every changed module. A module that cannot be written is left as it is on disk and
// stays changed; the others are written. Gives one message for each module not written, in
// the project's order, and then one for each folder whose renames could not be made durable.
// Each module is replaced on its own, atomically; many are saved together, in steps.
std::vector<std::string> saveProject(Project& project, const win32::ReplaceCalls& calls = win32::systemCalls());

}  // namespace ide
