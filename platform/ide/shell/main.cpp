// ide [--codepage N] [--addin-timeout SECONDS] [--screen WIDTHxHEIGHT] [PROJECT.vbp] [-c COMMAND]...
//     [--script FILE]
// The IDE stand-in: opens the project, connects the add-ins of the add-in list, runs the
// commands given, or those on standard input, and disconnects the add-ins at the end.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/apartment.h"
#include "platform/forms/desktop.h"
#include "platform/forms/screen.h"
#include "platform/ide/addins/add_ins_busy.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/shell/commands.h"
#include "platform/ide/shell/interpreter.h"
#include "platform/ide/shell/session.h"
#include "platform/ide/shell/terminal/line_editor.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/error.h"
#include "platform/runtime/freed_memory.h"
#include "platform/win32/machine.h"

namespace {

constexpr const char* kUsage =
    "usage: ide [--codepage N] [--addin-timeout SECONDS] [--screen WIDTHxHEIGHT] [PROJECT.vbp] [-c COMMAND]... "
    "[--script FILE]";

constexpr const char* kAbout =
    "Opens the project, connects the add-ins of the add-in list, and runs the commands given with\n"
    "-c and --script in their order, or those on standard input (with a prompt at a terminal).\n"
    "Files are read and written in the Windows code page N (1252 unless --codepage names\n"
    "another); only save writes. A command that cannot be done says why on standard error and\n"
    "ends a script with exit status 1. An error box an add-in shows (critical or exclamation\n"
    "icon) fails the command that caused it: the script goes on, and ends with exit status 1,\n"
    "naming the command on standard error.\n"
    "\n";

struct Options {
  bool help = false;
  int codePage = 1252;
  // How long a script waits on an add-in that does not answer.
  std::chrono::seconds addInTimeLimit = ide::defaultAddInTimeLimit;
  // The screen's size in pixels.
  int screenWidth = 1024, screenHeight = 768;
  std::optional<std::string> project;
  // In the order given: a command (-c) or a script file (--script).
  struct Source {
    bool isScript;
    std::string text;
  };
  std::vector<Source> sources;
};

// WIDTHxHEIGHT in pixels; raises vb::UsageError.
void readScreen(std::string_view value, Options& options) {
  const size_t x = value.find('x');
  if (x == std::string_view::npos)
    throw vb::UsageError("--screen: " + std::string(value) + " is not WIDTHxHEIGHT in pixels");
  options.screenWidth = vb::wholeNumber("--screen", value.substr(0, x), 1);
  options.screenHeight = vb::wholeNumber("--screen", value.substr(x + 1), 1);
}

// Raises vb::UsageError.
Options parseOptions(int argc, char** argv) {
  Options options;
  const vb::Option table[] = {
      {"--codepage", "N", "the Windows code page of the project's files (1252 unless given)",
       [&](std::string_view value) { options.codePage = vb::wholeNumber("--codepage", value, 1); }},
      {"--addin-timeout", "SECONDS",
       "how long a script waits on an add-in that does not answer before it cuts\nthe call off (30 unless given)",
       [&](std::string_view value) {
         options.addInTimeLimit = std::chrono::seconds(vb::wholeNumber("--addin-timeout", value, 1));
       }},
      {"--screen", "WIDTHxHEIGHT",
       "the screen the add-ins' windows lie on, in pixels of 15 twips (1024x768 unless\ngiven)",
       [&](std::string_view value) { readScreen(value, options); }},
      {"-c", "COMMAND", "run the command",
       [&](std::string_view value) {
         options.sources.push_back({false, std::string(value)});
       }},
      {"--script", "FILE", "run the commands of the file, one a line",
       [&](std::string_view value) {
         options.sources.push_back({true, std::string(value)});
       }},
      {"--help", "", "show this help", [&](std::string_view) { options.help = true; }},
      {"-h", "", "the same", [&](std::string_view) { options.help = true; }},
  };
  const std::vector<std::string> operands = vb::readCommandLine(table, argc, argv);
  if (operands.size() > 1) throw vb::UsageError(operands[1] + ": one project at a time");
  if (!operands.empty()) options.project = operands.front();
  if (options.help) {
    std::cout << kUsage << "\n\n" << kAbout;
    vb::describeOptions(table, std::cout);
    std::cout << "\nCommands:\n";
    ide::listCommands(ide::allCommands(), std::cout);
  }
  return options;
}

// The terminal's input for the Enter that answers a message box, read as the terminal gives
// it: Ctrl-D ends one wait, where the C library's stdin would stay at its end for good.
class TerminalInput : public std::streambuf {
 protected:
  int_type underflow() override {
    ssize_t n = 0;
    do n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char buffer_[256];
};

// A script's commands. An error box an add-in shows (critical or exclamation icon) fails the
// command that caused it: the script goes on, and the commands are named at its end.
class ScriptRun {
 public:
  ScriptRun(ide::Interpreter& interpreter, const ide::Session& session)
      : interpreter_(interpreter), session_(session) {}

  bool runLine(const std::string& line) {
    const size_t boxes = session_.display().errorBoxesShown();
    const bool done = interpreter_.runLine(line);
    if (session_.display().errorBoxesShown() > boxes) boxed_.push_back(line);
    return done;
  }

  // Runs the lines of a script; false at the first that fails.
  bool runLines(std::istream& in) {
    std::string line;
    while (!session_.quitting() && std::getline(in, line)) {
      if (line.ends_with('\r')) line.pop_back();
      if (!runLine(line)) return false;
    }
    return true;
  }

  // Names each command that showed an error box; true when none did.
  bool reportErrorBoxes(std::ostream& err) const {
    for (const std::string& line : boxed_) err << "ide: " << line << ": the add-in showed an error box\n";
    return boxed_.empty();
  }

 private:
  ide::Interpreter& interpreter_;
  const ide::Session& session_;
  std::vector<std::string> boxed_;
};

// Whether the terminal has hung up: closed, its window gone.
bool terminalGone() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return ::poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Commands typed at a terminal: a failing one does not end the session. Leaving (quit,
// Ctrl-D) with unsaved changes asks whether to save them, and Cancel stays. False when the
// terminal went with changes unsaved: nobody can answer any more, and the session ends.
bool runTerminal(ide::Interpreter& interpreter, ide::Session& session) {
  ide::LineEditor editor("ide> ", win32::platformDir() / "ide_history");
  std::cout << "Type help for the commands, quit or Ctrl-D to end.\n";
  for (;;) {
    const std::optional<std::string> line = session.quitting() ? std::nullopt : editor.readLine();
    if (line) {
      interpreter.runLine(*line);
      continue;
    }
    if (session.settleChanges()) return true;
    if (terminalGone()) return false;
    session.stayOn();
  }
}

// At the end without a terminal nobody can be asked: what is lost is named.
void warnOfUnsavedChanges(const ide::Session& session) {
  if (const std::string notice = session.unsavedChanges(); !notice.empty()) std::cerr << "ide: " << notice << '\n';
}

// The commands of the command line, or of standard input; false when one failed.
bool runCommands(const Options& options, ide::Interpreter& interpreter, ide::Session& session) {
  ScriptRun script(interpreter, session);
  if (options.sources.empty()) {
    if (!session.atTerminal()) return script.runLines(std::cin) && script.reportErrorBoxes(std::cerr);
    return runTerminal(interpreter, session);
  }
  for (const Options::Source& source : options.sources) {
    if (session.quitting()) break;
    if (!source.isScript) {
      if (!script.runLine(source.text)) return false;
      continue;
    }
    // A folder opens as a file would and then reads as empty: it would pass for a script
    // without commands.
    std::ifstream file(source.text);
    if (!file || std::filesystem::is_directory(source.text))
      throw ide::Failure(source.text + ": the script cannot be read");
    if (!script.runLines(file)) return false;
  }
  if (!script.reportErrorBoxes(std::cerr)) return false;
  // At a terminal, Cancel at the question whether to save goes on at the prompt.
  if (session.atTerminal() && !session.settleChanges()) {
    session.stayOn();
    return runTerminal(interpreter, session);
  }
  return true;
}

int run(const Options& options, automation::Apartment& apartment) {
  vb::setProjectName("VBIDE");
  TerminalInput terminal;
  std::istream enter(&terminal);
  const bool atTerminal = isatty(STDIN_FILENO);
  ide::Session session(ide::CodePage(options.codePage), std::cout, std::cerr, atTerminal ? &enter : nullptr);
  ide::Interpreter interpreter(session, ide::allCommands());
  ide::waitOnAddInsAsVbDoes(apartment, std::cerr, atTerminal ? &enter : nullptr, options.addInTimeLimit);
  // The add-ins' programs start while the project loads.
  session.startAddIns();
  if (options.project) session.openProject(*options.project);
  session.connectAddIns();
  bool done = false;
  try {
    done = runCommands(options, interpreter, session);
  } catch (...) {
    warnOfUnsavedChanges(session);
    session.shutDown();
    throw;
  }
  warnOfUnsavedChanges(session);
  const bool disconnected = session.shutDown();
  return done && disconnected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vb::keepFreedMemory();
  win32::Machine machine;
  forms::Desktop desktop;
  automation::Apartment apartment;
  Options options;
  try {
    options = parseOptions(argc, argv);
  } catch (const vb::UsageError& error) {
    std::cerr << "ide: " << error.what() << '\n' << kUsage << " (ide --help tells more)\n";
    return 2;
  }
  if (options.help) return 0;
  // The screen the display offers the add-ins, and draws their windows on.
  desktop.screen().setSize(static_cast<float>(options.screenWidth) * forms::TwipsPerPixel,
                           static_cast<float>(options.screenHeight) * forms::TwipsPerPixel);
  try {
    return run(options, apartment);
  } catch (const std::exception& failure) {
    std::cerr << "ide: " << failure.what() << '\n';
    return 1;
  }
}
