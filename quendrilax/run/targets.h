#pragma once
// What a run works on: the projects that the paths of its command line name, each with the
// modules to process. A path is a project (.vbp), a project group (.vbg: every project it
// lists), a folder (the groups in it or, without one, every project below it) or a module
// file, processed within the project that lists it: the first project, by name, of the
// file's folder or the nearest folder above that lists it. A word after a project that names
// no file is the name of one of its modules.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ide/files/code_page.h"

namespace run {

struct ProjectTarget {
  std::filesystem::path vbp;
  // Both empty: every module of the project.
  std::vector<std::string> moduleNames;
  std::vector<std::filesystem::path> moduleFiles;
  // The project's files that a project before it in the run processes, which it leaves out.
  std::vector<std::filesystem::path> processedBefore;

  bool everyModule() const { return moduleNames.empty() && moduleFiles.empty(); }
};

// The projects in the order their paths were given, each once. A module file that several of
// them list goes to the first that processes it. Raises ide::Failure naming the path (and the
// group's line) that names nothing a run can work on.
std::vector<ProjectTarget> targetsOf(const std::vector<std::string>& paths, const ide::CodePage& codePage);

// Whether the two paths name the same file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace run
