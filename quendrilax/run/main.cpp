// quendrilax-run [options] PATH...
// The add-in on projects, groups, folders of projects or module files, from a build script or
// a commit hook, as formatters are run: the patch on standard output, the rest on standard
// error, and an exit status that tells a change to make from a run that failed.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "platform/automation/apartment.h"
#include "platform/forms/desktop.h"
#include "platform/ide/addins/add_ins_busy.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/freed_memory.h"
#include "platform/win32/machine.h"
#include "quendrilax/run/batch.h"
#include "quendrilax/run/interruption.h"

namespace {

// Printed both at the head of --help and after the message for a bad command line.
constexpr const char* kUsage = "usage: quendrilax-run [options] PATH...";

// Ends with the "Options:" heading because parseOptions prints the option table straight after it.
constexpr const char* kAbout =
    "Runs the add-in Quendrilax on every module of the projects that the paths name, as a user\n"
    "does in the IDE: the IDE opens the project and connects the add-in, the add-in's window\n"
    "shows its options, the modules are selected in its list, \"&Quendrilax\" is pressed and the\n"
    "changed modules are saved.\n"
    "\n"
    "A PATH is a project (.vbp), a project group (.vbg: every project it lists), a folder (the\n"
    "groups in it or, without one, every project below it) or a module file (.bas, .cls, .frm,\n"
    ".ctl, .pag, .dsr), processed within the project that lists it, found in the file's folder\n"
    "or a folder above. A word after a project that names no file is one of its modules' names.\n"
    "A module that several of the projects list is processed once. A procedure whose first body\n"
    "line is the comment ' quendrilax: skip, and a module with ' quendrilax: skip-module above\n"
    "its first procedure, are left alone.\n"
    "\n"
    "The templates are those of --templates, else the repository's own, in a folder .quendrilax\n"
    "beside the project or in a folder above it, else the defaults; a folder may hold any of\n"
    "module.txt, header.txt and footer.txt, and one it lacks is the default.\n"
    "\n"
    "Each module's status line and the totals go to standard error; with --check and --diff,\n"
    "the patch of the changes to standard output, for patch -p1 or git apply from the current\n"
    "folder. The exit status is 0 when nothing was left to change, 1 when with --check anything\n"
    "would change, 2 for an error (a bad command line or template, a project that does not\n"
    "load, an error box of the add-in, a module not saved; footers that call ShowError where no\n"
    "module of the project declares it, and nothing of that project is saved). A procedure\n"
    "whose header or footer was edited keeps both when the templates' insertions are taken out;\n"
    "it is named on standard error, and that is no failure.\n"
    "\n"
    "Options:\n";

// Raises vb::UsageError.
run::BatchOptions parseOptions(int argc, char** argv, bool& help) {
  // The handlers below hold references to this local and write into it, so they may run only
  // before it is returned.
  run::BatchOptions batch;
  // hardware_concurrency() may give 0 when the number is unknown; the maximum turns that into one
  // job. A later -j overwrites it.
  batch.jobs = std::max(1u, std::thread::hardware_concurrency());
  run::Options& options = batch.project;
  // Makes the handler for an option that picks the mode. The name and the mode are copied into it,
  // as the parameters are gone by the time it runs; only options is held by reference.
  const auto mode = [&](std::string_view name, run::Mode chosen) {
    return [&options, name, chosen](std::string_view) {
      // Mode::Save stands for "none chosen yet", so the second mode option on a line is refused:
      // after --diff, --check finds Mode::Diff and throws.
      if (options.mode != run::Mode::Save) throw vb::UsageError(std::string(name) + ": --check or --diff, not both");
      options.mode = chosen;
    };
  };
  // The same scheme for what the run does to the modules, with Operation::Insert as the value that
  // means neither option came.
  const auto operation = [&](std::string_view name, run::Operation chosen) {
    return [&options, name, chosen](std::string_view) {
      if (options.operation != run::Operation::Insert)
        throw vb::UsageError(std::string(name) + ": --remove or --replace, not both");
      options.operation = chosen;
    };
  };
  // One table serves both parsing and the help text, so an option added here is described there
  // too. Entries with an empty second field have handlers that ignore their argument.
  const vb::Option table[] = {
      {"--check", "", "save nothing; print the patch of what would change, and exit with 1\nwhen anything would",
       mode("--check", run::Mode::Check)},
      {"--diff", "", "print the patch, and save", mode("--diff", run::Mode::Diff)},
      {"--remove", "", "press \"Re&move\" instead: take out what the templates put in",
       operation("--remove", run::Operation::Remove)},
      {"--replace", "OLD_DIR",
       "module by module, take out what the templates of OLD_DIR put in, then\nprocess with the templates the run uses",
       [&, replace = operation("--replace", run::Operation::Replace)](std::string_view value) {
         // Checks for a clash with --remove first, and throws before the folder is stored.
         // Operation::Replace and oldTemplates must be set together: the run dereferences the old
         // templates under that operation without testing them.
         replace(value);
         options.oldTemplates = value;
       }},
      {"--templates", "DIR", "the templates of DIR/module.txt, DIR/header.txt, DIR/footer.txt",
       [&](std::string_view value) { options.templates = value; }},
      {"--user-templates", "", "the templates you keep in the IDE, as the add-in stored them",
       [&](std::string_view) { options.userTemplates = true; }},
      {"--write-templates", "DIR", "write the default templates into DIR to start from, and end",
       [&](std::string_view value) { batch.writeTemplates = value; }},
      {"--exclude", "GLOB",
       "leave out the modules whose file, relative to the project, or name the\nglob matches (* across folders too, "
       "case ignored); repeatable",
       [&](std::string_view value) { options.excludes.emplace_back(value); }},
      {"--verbose", "", "name each procedure left alone, with its file, line and why",
       [&](std::string_view) { options.verbose = true; }},
      {"-j", "N",
       "run N projects side by side, each with its own IDE and add-in (the\nnumber of processors unless given); the "
       "output is the same",
       [&](std::string_view value) { batch.jobs = static_cast<size_t>(vb::wholeNumber("-j", value, 1)); }},
      {"--paste-error-routine", "MODULE",
       "where no module of a project declares ShowError, which the footers of\nevent procedures call, paste the "
       "add-in's error routine at the end of\nMODULE first (as \"&Paste\" does)",
       [&](std::string_view value) { options.errorRoutineModule = value; }},
      {"--codepage", "N", "the Windows code page of the projects' files (1252 unless given)",
       [&](std::string_view value) { options.codePage = vb::wholeNumber("--codepage", value, 1); }},
      {"--addin-timeout", "SECONDS",
       "how long the add-in may leave a call unanswered before the run cuts it\noff and fails (30 unless given)",
       [&](std::string_view value) {
         // Kept in the batch and not in the project's options, because main sets it on the
         // apartment once, before any project runs.
         batch.addInTimeLimit = std::chrono::seconds(vb::wholeNumber("--addin-timeout", value, 1));
       }},
      {"--help", "", "show this help", [&](std::string_view) { help = true; }},
      {"-h", "", "the same", [&](std::string_view) { help = true; }},
  };
  // The handlers fill in batch during this call. The checks on combinations come after it, since
  // the options may stand in any order.
  options.paths = vb::readCommandLine(table, argc, argv);
  // Comes before the checks below, so that --help alone does not end in "no PATH given".
  if (help) {
    std::cout << kUsage << "\n\n" << kAbout;
    vb::describeOptions(table, std::cout);
    // This batch has not been checked; main must look at help before it uses it.
    return batch;
  }
  // templatesFor looks at --templates first, so with both given --user-templates would otherwise
  // be dropped without a word.
  if (options.templates && options.userTemplates)
    throw vb::UsageError("--templates and --user-templates: one or the other");
  // Together with the next check this leaves two valid forms: --write-templates without a PATH, or
  // at least one PATH without --write-templates.
  if (batch.writeTemplates && !options.paths.empty())
    throw vb::UsageError("--write-templates: writes the templates, and processes no PATH");
  if (!batch.writeTemplates && options.paths.empty()) throw vb::UsageError("no PATH given");
  return batch;
}

}  // namespace

// Sets up the platform, reads the command line, runs the batch and turns its result into the exit
// status. The platform objects are declared before the run, so they outlive everything runBatch
// creates.
int main(int argc, char** argv) {
  vb::keepFreedMemory();
  win32::Machine machine;
  forms::Desktop desktop;
  automation::Apartment apartment;
  run::BatchOptions options;
  bool help = false;
  try {
    options = parseOptions(argc, argv, help);
  } catch (const vb::UsageError& error) {
    std::cerr << "quendrilax-run: " << error.what() << '\n' << kUsage << " (quendrilax-run --help tells more)\n";
    // 2 is the status the help gives for errors; 1 must stay free for --check, whose callers read
    // it as "something would change".
    return 2;
  }
  if (help) return 0;
  // As the IDE waits on an add-in: reported after a silence, cut off after the time limit.
  ide::waitOnAddInsAsVbDoes(apartment, std::cerr, nullptr, options.addInTimeLimit);
  // Comes after parsing, when there is still nothing to clean up, and before the batch, because
  // processes forked later inherit the handling of signals.
  run::catchEndingSignals(apartment);
  // Standard error alone decides whether progress is shown, since that is where it is written:
  // with --diff and standard output sent to a file, the terminal still shows progress and the
  // patch stays free of it.
  const int status = run::runBatch(options, std::cout, std::cerr, isatty(STDERR_FILENO));
  // Must wait until runBatch has returned: death by a signal runs no destructors, so whatever the
  // batch held has to be released by then. Without a signal it returns, and the status counts.
  run::endAsSignalled();
  return status;
}
