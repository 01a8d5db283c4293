#pragma once
// Opening a project from its .vbp and the module files it names, and saving it back.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ide/code_page.h"
#include "platform/ide/project.h"

namespace ide {

// Raises Failure naming the file, and the line where there is one, for a .vbp or module
// that cannot be read; nothing is opened then.
Project loadProject(const std::filesystem::path& vbp, const CodePage& codePage);

// Writes every changed module. A module that cannot be written is left as it is on disk and
// stays changed; the others are written. Gives one message for each module not written.
std::vector<std::string> saveProject(Project& project);

}  // namespace ide
