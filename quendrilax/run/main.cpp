// quendrilax-run [--check | --diff] [--remove | --replace OLD_DIR] [--templates DIR] [--codepage N]
//                PROJECT.vbp [MODULE...]
// The add-in on a project, or on the modules named, from a build script.

#include <unistd.h>

#include <charconv>
#include <iostream>
#include <optional>
#include <string>

#include "platform/automation/apartment.h"
#include "platform/forms/desktop.h"
#include "platform/runtime/freed_memory.h"
#include "platform/win32/machine.h"
#include "quendrilax/run/project_run.h"

namespace {

constexpr const char* kUsage =
    "usage: quendrilax-run [--check | --diff] [--remove | --replace OLD_DIR] [--templates DIR] [--codepage N]\n"
    "                      PROJECT.vbp [MODULE...]";

constexpr const char* kHelp =
    "Runs the add-in Quendrilax on every module of the project, or on the modules named, as a\n"
    "user does in the IDE: the IDE opens the project and connects the add-in, the add-in's\n"
    "window shows its options, the modules are selected in its list, \"&Quendrilax\" is pressed\n"
    "and the changed modules are saved. Each module's status line is printed, then the total.\n"
    "\n"
    "  --check          save nothing; print the unified diff of what would change, and exit\n"
    "                   with 1 when anything would\n"
    "  --diff           print the diff, and save\n"
    "  --remove         press \"Re&move\" instead: take out what the templates put in\n"
    "  --replace OLD_DIR\n"
    "                   module by module, take out what the templates of OLD_DIR put in,\n"
    "                   then process with the templates given (or the stored ones)\n"
    "  --templates DIR  type the templates of DIR/module.txt, DIR/header.txt and\n"
    "                   DIR/footer.txt into the add-in's window first\n"
    "  --codepage N     the project's Windows code page (1252 unless given)\n"
    "\n"
    "The run keeps the add-in's settings in a copy of its own: the templates you keep for your\n"
    "own work are not changed. A procedure whose header or footer was edited keeps both; it is\n"
    "named on standard error, and that is no failure. The exit status is 1 when the add-in\n"
    "showed an error box, a step failed or a module could not be saved (each said on standard\n"
    "error with its module), or with --check when anything would change; 2 for a wrong\n"
    "command line.\n";

std::optional<run::Options> parseOptions(int argc, char** argv) {
  run::Options options;
  bool haveProject = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--check" && options.mode == run::Mode::Save) {
      options.mode = run::Mode::Check;
    } else if (arg == "--diff" && options.mode == run::Mode::Save) {
      options.mode = run::Mode::Diff;
    } else if (arg == "--remove" && options.operation == run::Operation::Insert) {
      options.operation = run::Operation::Remove;
    } else if (arg == "--replace" && hasValue && options.operation == run::Operation::Insert) {
      options.operation = run::Operation::Replace;
      options.oldTemplates = argv[++i];
    } else if (arg == "--templates" && hasValue) {
      options.templates = argv[++i];
    } else if (arg == "--codepage" && hasValue) {
      const std::string value = argv[++i];
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.codePage);
      if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    } else if (arg.starts_with('-')) {
      return std::nullopt;
    } else if (!haveProject) {
      options.project = arg;
      haveProject = true;
    } else {
      options.modules.push_back(arg);
    }
  }
  if (!haveProject) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  vb::keepFreedMemory();
  const win32::Machine machine;
  const forms::Desktop desktop;
  const automation::Apartment apartment;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::cout << kUsage << "\n\n" << kHelp;
      return 0;
    }
  }
  const auto options = parseOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage << " (quendrilax-run --help tells more)\n";
    return 2;
  }
  return run::runBatch(*options, std::cout, std::cerr, isatty(STDERR_FILENO));
}
