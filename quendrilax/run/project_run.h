#pragma once
// The add-in on a whole project, unattended, through the real path: the IDE opens the
// project and connects the add-ins of its list, the add-in runs in its own process, and the
// run does what a user does in the add-in's window: opens it from the Add-Ins menu, shows the
// options, types the templates when it is given them, selects the modules in the list,
// presses "&Quendrilax" and saves. It runs in a separate copy of the platform's settings.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace run {

enum class Mode {
  Save,   // process and save
  Check,  // process, save nothing, show the diff; exit 1 when anything would change
  Diff,   // process, show the diff, save
};

enum class Operation {
  Insert,   // "&Quendrilax" with the templates given, or the stored ones
  Remove,   // "Re&move" with the templates given, or the stored ones
  Replace,  // module by module, "Re&move" with the old templates, then "&Quendrilax"
};

struct Options {
  Mode mode = Mode::Save;
  Operation operation = Operation::Insert;
  std::optional<std::filesystem::path> oldTemplates;  // for Replace
  int codePage = 1252;
  std::filesystem::path project;
  std::vector<std::string> modules;  // empty: every module of the project
  std::optional<std::filesystem::path> templates;
};

// Status lines and the diff on out, what went wrong on err, each naming the module. With
// progress set (a terminal), "Working on" is a progress line on err instead, "[3/20] Working
// on Module1", until the module is done. The exit status: 0 when all went
// well (and with Check, nothing would change), 1 otherwise.
int runBatch(const Options& options, std::ostream& out, std::ostream& err, bool progress);

}  // namespace run
