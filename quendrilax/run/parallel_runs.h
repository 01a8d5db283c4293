#pragma once
// Projects run side by side: each project's run in a process of its own, forked before it
// starts its IDE and add-in, with what it writes kept until the projects before it are
// written, so that the output is the same, in the same order, whatever the number at once.

#include <cstddef>
#include <functional>
#include <string>

#include "quendrilax/run/project_run.h"

namespace run {

struct ProjectOutput {
  ProjectOutcome outcome;
  std::string out, err;
};

// Runs run(0) .. run(count - 1), at most jobs at once, each in a child process, and hands each
// result to done in that order as soon as it and the ones before it are there. A child that
// ends without its result (killed, crashed) gives a failed outcome saying so. With progress
// (a terminal), "[3/20] projects" on err between results.
void runSideBySide(size_t count, size_t jobs, const std::function<ProjectOutput(size_t)>& run,
                   const std::function<void(size_t, ProjectOutput&)>& done, std::ostream& err, bool progress);

}  // namespace run
