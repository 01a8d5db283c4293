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

// What the add-in's status line says when a module is done:
// "Module1 Complete.  Module:1, Headers:8, Footers:8".
struct Counts {
  long modules = 0, headers = 0, footers = 0;
};

std::optional<Counts> countsOf(std::string_view status) {
  Counts counts;
  const std::pair<std::string_view, long*> fields[] = {
      {" Complete.  Module:", &counts.modules}, {", Headers:", &counts.headers}, {", Footers:", &counts.footers}};
  size_t at = 0;
  for (const auto& [label, value] : fields) {
    at = status.find(label, at);
    if (at == std::string_view::npos) return std::nullopt;
    at += label.size();
    const auto [end, ec] = std::from_chars(status.data() + at, status.data() + status.size(), *value);
    if (ec != std::errc()) return std::nullopt;
    at = static_cast<size_t>(end - status.data());
  }
  return counts;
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
    if (options_.templates) typeTemplates(readTemplates(*options_.templates));
    selectModules();
    process();
    endProgressLine();
    out_ << "Total: " << done_ << " of " << selected_ << " modules, Module:" << total_.modules
         << ", Headers:" << total_.headers << ", Footers:" << total_.footers << '\n';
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
  // with the ones after it: that module is named and left out, and the rest go on.
  void process() {
    for (;;) {
      if (command("click frmAddIn \"&Quendrilax\"")) return;
      const std::vector<std::string> left = selectedEntries();
      if (left.empty()) return;
      err_ << "quendrilax-run: " << left.front() << ": the add-in showed an error box; the module is left as it is\n";
      failed_ = true;
      if (!command("deselect frmAddIn lst " + forms::quote(left.front()))) return;
      if (left.size() == 1) return;
    }
  }

  void status(const std::string& text) {
    // At a terminal the module being worked on is the progress line, until it is done.
    if (text.starts_with(kWorkingOn)) {
      ++started_;
      if (progress_) {
        err_ << "\r\x1b[K[" << started_ << '/' << selected_ << "] " << text << std::flush;
        progressShown_ = true;
        return;
      }
    }
    if (const auto counts = countsOf(text)) {
      ++done_;
      total_.modules += counts->modules;
      total_.headers += counts->headers;
      total_.footers += counts->footers;
    }
    endProgressLine();
    out_ << text << '\n';
    if (progress_) out_ << std::flush;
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
  size_t selected_ = 0, started_ = 0, done_ = 0;
  Counts total_;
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
