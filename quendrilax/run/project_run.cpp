#include "quendrilax/run/project_run.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/forms/window_protocol.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/shell/commands.h"
#include "platform/ide/shell/interpreter.h"
#include "platform/ide/shell/session.h"
#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"
#include "quendrilax/run/separate_settings.h"
#include "quendrilax/run/template_files.h"

namespace run {

namespace {

constexpr std::string_view kWindow = "frmAddIn";
constexpr std::string_view kWorkingOn = "Working on ";
constexpr std::string_view kRemovingFrom = "Removing from ";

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

constexpr std::string_view kComplete = " Complete.  Module:";
constexpr std::string_view kRemoved = " Removed.  Module:";
constexpr std::string_view kLeft = ".  Left ";

// The number after label at or after at in status; at then follows it.
std::optional<long> numberAfter(std::string_view status, std::string_view label, size_t& at) {
  const size_t found = status.find(label, at);
  if (found == std::string_view::npos) return std::nullopt;
  long value = 0;
  const char* start = status.data() + found + label.size();
  const auto [end, ec] = std::from_chars(start, status.data() + status.size(), value);
  if (ec != std::errc()) return std::nullopt;
  at = static_cast<size_t>(end - status.data());
  return value;
}

std::optional<Counts> countsOf(std::string_view status, std::string_view done) {
  Counts counts;
  size_t at = 0;
  const std::pair<std::string_view, long*> fields[] = {
      {done, &counts.modules}, {", Headers:", &counts.headers}, {", Footers:", &counts.footers}};
  for (const auto& [label, value] : fields) {
    const std::optional<long> number = numberAfter(status, label, at);
    if (!number) return std::nullopt;
    *value = *number;
  }
  if (status.substr(at).starts_with(", Names:")) counts.names = numberAfter(status, ", Names:", at).value_or(0);
  return counts;
}

void printTotal(std::ostream& out, std::string_view what, size_t done, size_t selected, const Counts& total) {
  out << what << done << " of " << selected << " modules, Module:" << total.modules << ", Headers:" << total.headers
      << ", Footers:" << total.footers;
  if (total.names > 0) out << ", Names:" << total.names;
  out << '\n';
}

class BatchRun {
 public:
  BatchRun(const Options& options, std::ostream& out, std::ostream& err, bool progress)
      : options_(options),
        out_(out),
        err_(err),
        progress_(progress),
        session_(ide::CodePage(options.codePage), console_, err),
        interpreter_(session_, ide::allCommands()) {
    session_.display().watchLabels([this](const std::string& window, const std::string& text) {
      if (window == kWindow) status(text);
    });
  }

  int run() {
    session_.startAddIns();  // the add-in's program starts while the project loads
    session_.openProject(options_.project);
    session_.connectAddIns();
    passOnConsole();
    openTheWindow();
    const Templates stored{control("txt(2)").text, control("txt(0)").text, control("txt(1)").text};
    const Templates templates = options_.templates ? readTemplates(*options_.templates) : stored;
    if (options_.templates && options_.operation != Operation::Replace) typeTemplates(templates);
    selectModules();
    switch (options_.operation) {
      case Operation::Insert:
        press("&Quendrilax");
        break;
      case Operation::Remove:
        press("Re&move");
        break;
      case Operation::Replace:
        replace(readTemplates(*options_.oldTemplates), templates);
        break;
    }
    endProgressLine();
    if (options_.operation != Operation::Insert)
      printTotal(out_, "Total removed: ", removed_, selected_, totalRemoved_);
    if (options_.operation != Operation::Remove) printTotal(out_, "Total: ", done_, selected_, total_);
    const bool changes = !session_.changedModules().empty();
    if (options_.mode != Mode::Save) command("diff", true);
    if (options_.mode != Mode::Check) command("save");
    finish();
    if (failed_) return 1;
    return options_.mode == Mode::Check && changes ? 1 : 0;
  }

  ~BatchRun() {
    try {
      finish();
    } catch (const std::exception& failure) {
      err_ << "quendrilax-run: " << failure.what() << '\n';
    }
  }

 private:
  // A command as the user types it; a failure is said on err by the interpreter.
  bool command(const std::string& line, bool showOutput = false) {
    const size_t boxes = session_.display().messageBoxesShown();
    const bool done = interpreter_.runLine(line);
    if (showOutput)
      out_ << console_.str();
    else
      passOnConsole();
    console_.str({});
    if (!done) failed_ = true;
    return done && session_.display().messageBoxesShown() == boxes;
  }

  // Disconnects the add-in, which stores its settings in the run's own copy.
  void finish() {
    if (finished_) return;
    finished_ = true;
    session_.shutDown();
    passOnConsole();
  }

  // What the IDE printed: message boxes, which in this run are the add-in's error boxes.
  void passOnConsole() {
    const std::string printed = console_.str();
    console_.str({});
    if (printed.empty()) return;
    endProgressLine();
    err_ << printed;
  }

  const forms::WindowState& window() const { return session_.display().window(kWindow); }
  const forms::ControlState& control(std::string_view reference) const {
    const forms::ControlState* c = window().control(reference);
    if (!c) throw ide::Failure("the add-in's window has no " + std::string(reference));
    return *c;
  }

  void openTheWindow() {
    if (!command("menu Add-Ins Quendrilax"))
      throw ide::Failure("the add-in Quendrilax is not connected; register it once with register");
    if (control("cmd(4)").text == "&Options >>" && !command("click frmAddIn cmd(4)"))
      throw ide::Failure("the add-in's options could not be shown");
  }

  void type(std::string_view box, const std::string& text) {
    if (!command("type frmAddIn " + std::string(box) + ' ' + forms::quote(text)))
      throw ide::Failure("the template could not be typed into " + std::string(box));
  }

  void typeTemplates(const Templates& templates) {
    type("txt(2)", templates.module);
    type("txt(0)", templates.header);
    type("txt(1)", templates.footer);
  }

  // The entries of the add-in's list that the options name, as the list writes them.
  std::vector<std::string> entriesNamed() const {
    std::vector<std::string> entries;
    const auto& items = control("lst").items;
    for (const std::string& name : options_.modules) {
      const auto it =
          std::find_if(items.begin(), items.end(), [&](const auto& i) { return vb::sameText(i.text, name); });
      if (it == items.end()) throw ide::Failure("the project has no module " + name);
      entries.push_back(it->text);
    }
    return entries;
  }

  // Only the entries that are not as the run needs them change: the add-in lists every module
  // selected already, and each change of the list is a round trip to the add-in.
  void selectModules() {
    if (control("lst").items.empty()) throw ide::Failure("the add-in lists no module of the project");
    std::set<std::string> named;
    if (!options_.modules.empty())
      for (std::string& entry : entriesNamed()) named.insert(std::move(entry));
    std::string toSelect, toDeselect;
    for (const auto& item : control("lst").items) {
      const bool wanted = options_.modules.empty() || named.contains(item.text);
      if (wanted != item.selected) (wanted ? toSelect : toDeselect) += ' ' + forms::quote(item.text);
    }
    if (!toDeselect.empty() && !command("deselect frmAddIn lst" + toDeselect))
      throw ide::Failure("the add-in's list could not be changed");
    if (!toSelect.empty() && !command("select frmAddIn lst" + toSelect))
      throw ide::Failure("the add-in's list could not be changed");
    selected_ = selectedEntries().size();
  }

  std::vector<std::string> selectedEntries() const {
    std::vector<std::string> entries;
    for (const auto& item : control("lst").items)
      if (item.selected) entries.push_back(item.text);
    return entries;
  }

  // An error box ends the add-in's command at the module it failed on, which stays selected
  // with the ones after it: that module is named and left out, and the rest go on. Returns
  // whether every module went through.
  bool press(std::string_view button) {
    bool all = true;
    for (;;) {
      if (command("click frmAddIn " + forms::quote(std::string(button)))) return all;
      const std::vector<std::string> left = selectedEntries();
      if (left.empty()) return all;
      err_ << "quendrilax-run: " << left.front() << ": the add-in showed an error box; the module is left as it is\n";
      failed_ = true;
      all = false;
      if (!command("deselect frmAddIn lst " + forms::quote(left.front()))) return false;
      if (left.size() == 1) return false;
    }
  }

  // Module by module: out with what the old templates put in, in with the new ones; a module
  // whose take-out failed is not processed.
  void replace(const Templates& oldTemplates, const Templates& newTemplates) {
    const std::vector<std::string> modules = selectedEntries();
    if (!command("deselect frmAddIn lst *")) throw ide::Failure("the add-in's list could not be changed");
    for (const std::string& module : modules) {
      const std::string select = "select frmAddIn lst " + forms::quote(module);
      typeTemplates(oldTemplates);
      if (!command(select)) throw ide::Failure("the add-in's list could not be changed");
      if (!press("Re&move")) continue;
      typeTemplates(newTemplates);
      if (!command(select)) throw ide::Failure("the add-in's list could not be changed");
      press("&Quendrilax");
    }
  }

  void status(const std::string& text) {
    // At a terminal the module being worked on is the progress line, until it is done.
    if (text.starts_with(kWorkingOn) || text.starts_with(kRemovingFrom)) {
      // A module replaced is taken out first, then processed: it counts once.
      if (text.starts_with(options_.operation == Operation::Insert ? kWorkingOn : kRemovingFrom)) ++started_;
      if (progress_) {
        err_ << "\r\x1b[K[" << started_ << '/' << selected_ << "] " << text << std::flush;
        progressShown_ = true;
        return;
      }
    }
    if (const auto counts = countsOf(text, kComplete)) {
      ++done_;
      total_ += *counts;
    } else if (const auto removed = countsOf(text, kRemoved)) {
      ++removed_;
      totalRemoved_ += *removed;
      reportLeft(text);
    }
    endProgressLine();
    out_ << text << '\n';
    if (progress_) out_ << std::flush;
  }

  // Procedures whose header or footer the user edited are left as they are: no failure, but
  // named, so that someone looks at them.
  void reportLeft(std::string_view text) {
    const size_t left = text.find(kLeft);
    if (left == std::string_view::npos) return;
    const std::string_view module = text.substr(0, text.find(kRemoved));
    endProgressLine();
    err_ << "quendrilax-run: " << module << ": left " << text.substr(left + kLeft.size()) << '\n';
  }

  void endProgressLine() {
    if (!progressShown_) return;
    err_ << "\r\x1b[K" << std::flush;
    progressShown_ = false;
  }

  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  const bool progress_;
  // What the IDE prints: message boxes, and the output of the commands.
  std::ostringstream console_;
  SeparateSettings settings_;
  ide::Session session_;
  ide::Interpreter interpreter_;
  bool failed_ = false;
  bool finished_ = false;
  bool progressShown_ = false;
  size_t selected_ = 0, started_ = 0, done_ = 0, removed_ = 0;
  Counts total_, totalRemoved_;
};

}  // namespace

int runBatch(const Options& options, std::ostream& out, std::ostream& err, bool progress) {
  vb::setProjectName("VBIDE");
  try {
    BatchRun run(options, out, err, progress);
    return run.run();
  } catch (const std::exception& failure) {
    err << "quendrilax-run: " << failure.what() << '\n';
    return 1;
  }
}

}  // namespace run
