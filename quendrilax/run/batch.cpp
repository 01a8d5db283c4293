/*
 * Runs the add-in's work over a list of projects and sums up the results. Targets and their
 * templates are resolved for all projects before the first one runs, so a refusal leaves
 * everything untouched. The projects then run one after another, writing straight to the caller's
 * streams, or side by side, each into buffers that are passed on when it is done. Both ways fill
 * the same list of outcomes, from which the totals and the exit status are taken.
 */
#include "quendrilax/run/batch.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <sstream>

#include "platform/ide/files/code_page.h"
#include "quendrilax/run/interruption.h"
#include "quendrilax/run/parallel_runs.h"

namespace run {

namespace {

// "Left: 2 have comments of their own in both places, 1 have their own error handler, ...":
// the procedures that got nothing, by reason, and the modules that asked to be skipped.
void writeLeft(const std::vector<ProjectOutcome>& outcomes, std::ostream& err) {
  // The texts stand in the order of the counts in ProjectOutcome::left, and index i joins the two.
  // A new reason needs its place in both.
  constexpr std::array<std::string_view, 5> kAs = {"have comments of their own in both places",
                                                   "have their own error handler", "are one line",
                                                   "have no closing line", "are marked to skip"};
  std::array<long, 5> left{};
  long modulesSkipped = 0;
  for (const ProjectOutcome& o : outcomes) {
    for (size_t i = 0; i < left.size(); ++i) left.at(i) += o.left.at(i);
    modulesSkipped += o.modulesSkipped;
  }
  err << "Left:";
  for (size_t i = 0; i < left.size(); ++i) err << (i > 0 ? ", " : " ") << left.at(i) << ' ' << kAs.at(i);
  if (modulesSkipped > 0) err << "; " << modulesSkipped << " modules marked to skip";
  err << '\n';
}

// "Total: 5 of 5 modules, 5 files written, Module:5, Headers:14, Footers:14", a line for what
// was taken out ("Total removed: ...") before it; what was written ends the last line's count.
void writeTotals(const std::vector<ProjectOutcome>& outcomes, const Options& options, std::ostream& err) {
  ProjectOutcome total;
  for (const ProjectOutcome& o : outcomes) {
    total.selected += o.selected;
    total.written += o.written;
    total.done += o.done;
    total.removed += o.removed;
    total.inserted += o.inserted;
    total.takenOut += o.takenOut;
  }
  // The file count goes on the last line only, so that it is given once when an operation prints
  // both lines. Names are mentioned only when there are some.
  const auto line = [&](std::string_view what, long done, const Counts& counts, bool last) {
    err << what << done << " of " << total.selected << " modules, ";
    if (last)
      err << total.written << (total.written == 1 ? " file" : " files")
          << (options.mode == Mode::Check ? " would be written, " : " written, ");
    err << "Module:" << counts.modules << ", Headers:" << counts.headers << ", Footers:" << counts.footers;
    if (counts.names > 0) err << ", Names:" << counts.names;
    err << '\n';
  };
  // Insert prints just "Total: " and Remove just "Total removed: ", which is then the last line.
  // Another operation prints both.
  if (options.operation != Operation::Insert)
    line("Total removed: ", total.removed, total.takenOut, options.operation == Operation::Remove);
  if (options.operation != Operation::Remove) line("Total: ", total.done, total.inserted, true);
  if (options.operation != Operation::Remove) writeLeft(outcomes, err);
}

// Relies on the values of Ending growing with severity, starting from Clean.
Ending worst(const std::vector<ProjectOutcome>& outcomes) {
  Ending ending = Ending::Clean;
  for (const ProjectOutcome& o : outcomes) ending = std::max(ending, o.ending);
  return ending;
}

}  // namespace

int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, bool progress) {
  const Options& project = options.project;
  std::vector<ProjectTarget> targets;
  std::vector<ProjectTemplates> templates;
  try {
    if (options.writeTemplates) {
      writeDefaultTemplates(*options.writeTemplates);
      err << "quendrilax-run: the default templates are in " << options.writeTemplates->string() << '\n';
      return 0;
    }
    targets = targetsOf(project.paths, ide::CodePage(project.codePage));
    // Keeps templates[i] matched with targets[i]; both ways of running below use one index for the
    // two.
    for (const ProjectTarget& target : targets) templates.push_back(templatesFor(project, target.vbp));
  } catch (const std::exception& failure) {
    err << "quendrilax-run: " << failure.what() << '\n';
    return static_cast<int>(Ending::Failed);
  }
  std::vector<ProjectOutcome> outcomes;
  // More jobs than projects would have nothing to do: 8 jobs for 3 projects become 3. One project,
  // or a job count of 0 or 1, takes the plain loop.
  const size_t jobs = std::min<size_t>(options.jobs, targets.size());
  if (jobs <= 1) {
    // Looks for an ending signal before each project, so that none is started after one has
    // arrived.
    for (size_t i = 0; i < targets.size() && endingSignal() == 0; ++i)
      outcomes.push_back(runProject(project, targets[i], templates[i], out, err, progress));
  } else {
    // Each run writes to streams of its own, or the lines of several projects would mix. Its
    // progress is off, as runSideBySide is given that flag instead.
    const auto run = [&](size_t i) {
      ProjectOutput output;
      std::ostringstream projectOut, projectErr;
      output.outcome = runProject(project, targets[i], templates[i], projectOut, projectErr, false);
      output.out = projectOut.str();
      output.err = projectErr.str();
      return output;
    };
    // Appends to outcomes and writes to the shared streams without a lock, so it must not be
    // called by two threads at once. The order of finishing does not change the totals, which are
    // sums and a maximum.
    const auto done = [&](size_t, ProjectOutput& output) {
      out << output.out << std::flush;
      err << output.err;
      outcomes.push_back(output.outcome);
    };
    try {
      runSideBySide(targets.size(), jobs, run, done, err, progress);
    } catch (const std::exception& failure) {
      err << "quendrilax-run: " << failure.what() << '\n';
      return static_cast<int>(Ending::Failed);
    }
  }
  writeTotals(outcomes, project, err);
  return static_cast<int>(worst(outcomes));
}

}  // namespace run
