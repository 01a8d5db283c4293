#pragma once
// The add-in on one project, unattended, through the real path: the IDE opens the project
// and connects the add-ins of its list, the add-in runs in its own process, and the run does
// what a user does in the add-in's window: opens it from the Add-Ins menu, shows the options,
// types the templates, selects the modules in the list, presses "&Quendrilax" and saves. It
// runs in a separate copy of the platform's settings.

#include <array>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "quendrilax/run/targets.h"
#include "quendrilax/run/template_files.h"

namespace run {

enum class Mode {
  Save,   // process and save
  Check,  // process, save nothing, show the patch; "would change" when anything would
  Diff,   // process, show the patch, save
};

enum class Operation {
  Insert,   // "&Quendrilax"
  Remove,   // "Re&move": take out what the templates put in
  Replace,  // module by module, "Re&move" with the old templates, then "&Quendrilax"
};

// The command line's choices.
struct Options {
  Mode mode = Mode::Save;
  Operation operation = Operation::Insert;
  std::optional<std::filesystem::path> oldTemplates;  // for Replace
  int codePage = 1252;
  std::vector<std::string> paths;
  std::optional<std::filesystem::path> templates;  // --templates DIR
  bool userTemplates = false;                      // the templates the user keeps in the IDE
  // Modules left out: each matches a module's file path relative to its project, or its name.
  std::vector<std::string> excludes;
  bool verbose = false;  // each procedure left alone named, with where it is and why
  // Where the add-in's error routine goes in a project where no module declares ShowError.
  std::optional<std::string> errorRoutineModule;
};

// How a run ends, from the best to the worst: its exit status.
enum class Ending { Clean = 0, WouldChange = 1, Failed = 2 };

// What the add-in's status line says when a module is done:
// "Module1 Complete.  Module:1, Headers:8, Footers:8", ", Names:2" when names were brought up
// to date; "Module1 Removed.  Module:1, Headers:8, Footers:8" when blocks were taken out.
struct Counts {
  long modules = 0, headers = 0, footers = 0, names = 0;
  Counts& operator+=(const Counts& other) {
    modules += other.modules, headers += other.headers, footers += other.footers, names += other.names;
    return *this;
  }
};

// What one project's run did, for the totals.
struct ProjectOutcome {
  Ending ending = Ending::Clean;
  long selected = 0, written = 0;
  long done = 0, removed = 0;  // the modules whose status line said so
  Counts inserted, takenOut;
  // The procedures that got nothing, by reason (quendrilax::LeftReason), and the modules that
  // asked to be skipped.
  std::array<long, 5> left{};
  long modulesSkipped = 0;
};

// The templates of one project's run: those the modules get (none where the add-in keeps the
// user's) and, for Replace, those whose insertions are taken out first.
struct ProjectTemplates {
  std::optional<Templates> current;
  std::optional<Templates> old;
};

// The templates a project's modules get, in this order: those of --templates, the
// repository's own (.quendrilax beside the project or above it), or the defaults; none with
// --user-templates, where the add-in keeps the user's. Raises std::runtime_error naming the
// file of one that cannot work.
ProjectTemplates templatesFor(const Options& options, const std::filesystem::path& vbp);

// Runs the add-in on the target's modules. The patch goes to out; the status lines and what
// went wrong, each naming the module, to err. With progress set (a terminal), "Working on" is
// a progress line on err instead, "[3/20] Working on Module1", until the module is done.
// Where the footers inserted call ShowError and no module of the project declares it, the run
// fails and saves nothing, nor shows a patch.
ProjectOutcome runProject(const Options& options, const ProjectTarget& target, const ProjectTemplates& templates,
                          std::ostream& out, std::ostream& err, bool progress);

}  // namespace run
