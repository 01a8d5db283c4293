#pragma once
// A whole run of quendrilax-run: the projects its paths name, each run on its own, and the
// totals over them all.

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "platform/ide/addins/add_ins_busy.h"
#include "quendrilax/run/project_run.h"

namespace run {

struct BatchOptions {
  Options project;
  // How long a call into the add-in may stay unanswered before it is cut off.
  std::chrono::seconds addInTimeLimit = ide::defaultAddInTimeLimit;
  std::optional<std::filesystem::path> writeTemplates;  // write the defaults there, and nothing else
  size_t jobs = 1;                                      // projects run side by side
};

// The patches on out; the status lines, what went wrong and the totals on err. Everything a
// run could refuse (a path that names nothing to work on, a template that cannot work) is
// refused before any module is touched. The exit status: Ending's.
int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, bool progress);

}  // namespace run
