#include "quendrilax/run/project_run.h"

#include <fnmatch.h>

#include <algorithm>
#include <array>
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
#include "platform/runtime/whole_number.h"
#include "quendrilax/host/vbide.h"
#include "quendrilax/processing/module_processing.h"
#include "quendrilax/run/error_routine.h"
#include "quendrilax/run/file_patch.h"
#include "quendrilax/run/interruption.h"
#include "quendrilax/run/separate_settings.h"

namespace run {

namespace {

constexpr std::string_view kWindow = "frmAddIn";
constexpr std::string_view kWorkingOn = "Working on ";
constexpr std::string_view kRemovingFrom = "Removing from ";
constexpr std::string_view kComplete = " Complete.  Module:";
constexpr std::string_view kRemoved = " Removed.  Module:";
constexpr std::string_view kLeft = ".  Left ";

// Why a procedure was left alone, by quendrilax::LeftReason, as --verbose says it.
constexpr std::array<std::string_view, 5> kLeftBecause = {"comments of its own in both places of header and footer",
                                                          "its own error handler", "written on one line",
                                                          "no closing line", "' quendrilax: skip"};
constexpr std::string_view kModuleSkipped = "' quendrilax: skip-module";

// The number after label at or after at in status; at then follows it.
std::optional<long> numberAfter(std::string_view status, std::string_view label, size_t& at) {
  const size_t found = status.find(label, at);
  if (found == std::string_view::npos) return std::nullopt;
  std::string_view rest = status.substr(found + label.size());
  const std::optional<long> value = vb::takeWholeNumber<long>(rest);
  if (!value) return std::nullopt;
  at = status.size() - rest.size();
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

class BatchRun {
 public:
  BatchRun(const Options& options, const ProjectTarget& target, const ProjectTemplates& templates, std::ostream& out,
           std::ostream& err, bool progress)
      : options_(options),
        target_(target),
        templates_(templates),
        out_(out),
        err_(err),
        progress_(progress),
        session_(ide::CodePage(options.codePage), console_, err),
        interpreter_(session_, ide::allCommands()) {
    session_.display().watchLabels([this](const std::string& window, const std::string& text) {
      if (window == kWindow) status(text);
    });
  }

  ProjectOutcome run() {
    session_.startAddIns();  // the add-in's program starts while the project loads
    session_.openProject(target_.vbp);
    session_.connectAddIns();
    passOnConsole();
    const std::vector<std::string> modules = modulesToProcess();
    std::optional<Templates> current;
    if (!modules.empty()) {
      openTheWindow();
      current = templates_.current.value_or(storedTemplates());
      if (templates_.current && options_.operation != Operation::Replace) typeTemplates(*current);
      if (options_.errorRoutineModule && !declaresErrorRoutine(session_.project()))
        pasteErrorRoutine(*options_.errorRoutineModule);
      selectModules(modules);
      switch (options_.operation) {
        case Operation::Insert:
          press("&Quendrilax");
          break;
        case Operation::Remove:
          press("Re&move");
          break;
        case Operation::Replace:
          replace(*templates_.old, *current);
          break;
      }
    }
    endProgressLine();
    if (errorRoutineMissing_) return refuseForTheErrorRoutine();
    const bool changes = !session_.changedModules().empty();
    if (options_.mode != Mode::Save) showPatch();
    if (options_.mode == Mode::Check)
      outcome_.written = static_cast<long>(session_.changedModules().size());
    else
      save();
    if (current && options_.operation != Operation::Remove && !addInEnded_) countLeftAlone(modules, *current);
    finish();
    if (failed_)
      outcome_.ending = Ending::Failed;
    else if (options_.mode == Mode::Check && changes)
      outcome_.ending = Ending::WouldChange;
    return outcome_;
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
  bool command(const std::string& line) {
    stopWhenInterrupted();
    const size_t boxes = session_.display().messageBoxesShown();
    const bool done = interpreter_.runLine(line);
    passOnConsole();
    stopWhenInterrupted();
    if (!done) failed_ = true;
    return done && session_.display().messageBoxesShown() == boxes;
  }

  // The patch of every changed module, in project order.
  void showPatch() {
    for (const ide::Component& component : session_.project().components) out_ << filePatch(*component.file);
  }

  void save() {
    const size_t changed = session_.changedModules().size();
    if (changed == 0) return;
    {
      const WithoutInterruption whole;  // the modules of one save are written, or none of them
      command("save");
    }
    outcome_.written = static_cast<long>(changed - session_.changedModules().size());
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

  bool windowShown() const {
    return std::ranges::any_of(session_.display().windows(),
                               [](const forms::WindowState& w) { return vb::sameText(w.name, kWindow); });
  }
  const forms::WindowState& window() const {
    if (!windowShown()) throw ide::Failure("the add-in Quendrilax has ended, and its window with it");
    return session_.display().window(kWindow);
  }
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

  // The procedures the run gave nothing, counted by reason and, with --verbose, each named
  // where it stands in its file: the add-in's own walk over the modules as they are now,
  // here, changing nothing. A module whose processing failed is left out, and nothing is
  // counted once the add-in has ended: those modules got nothing for another reason.
  void countLeftAlone(const std::vector<std::string>& modules, const Templates& used) {
    quendrilax::Templates templates;
    templates.txt(quendrilax::Templates::Module) = used.module.text;
    templates.txt(quendrilax::Templates::Header) = used.header.text;
    templates.txt(quendrilax::Templates::Footer) = used.footer.text;
    const quendrilax::MainWindowParts window{host::VBE(session_.vbeObject()), templates, [](const std::string&) {}};
    for (const std::string& module : modules) {
      if (leftAsItIs_.contains(vb::LCase(module))) continue;
      quendrilax::LeftAlone left;
      try {
        left = quendrilax::SurveyIt(window, module);
      } catch (const vb::Error&) {
        continue;  // the module's error box said what went wrong
      }
      if (left.moduleSkipped) ++outcome_.modulesSkipped;
      for (const quendrilax::LeftProcedure& procedure : left.procedures)
        ++outcome_.left.at(static_cast<size_t>(procedure.reason));
      if (options_.verbose) nameLeftAlone(module, left);
    }
  }

  // Each procedure left alone where it stands in its file, and the module when it was skipped.
  void nameLeftAlone(const std::string& module, const quendrilax::LeftAlone& left) {
    if (!left.moduleSkipped && left.procedures.empty()) return;
    const ide::ModuleFile& file = *componentNamed(module).file;
    const std::string path = std::filesystem::proximate(file.path()).generic_string();
    if (left.moduleSkipped) err_ << path << ": " << module << ": left alone: " << kModuleSkipped << '\n';
    for (const quendrilax::LeftProcedure& procedure : left.procedures)
      err_ << path << ':' << file.fileLineOf(static_cast<size_t>(procedure.lLine - 1)) << ": " << module << '.'
           << procedure.sName << ": left alone: " << kLeftBecause.at(static_cast<size_t>(procedure.reason)) << '\n';
  }

  const ide::Component& componentNamed(std::string_view name) const {
    const auto& components = session_.project().components;
    return *std::ranges::find_if(components, [&](const auto& c) { return vb::sameText(c.name, name); });
  }

  // The templates the add-in's window holds: the user's, as the add-in stored them.
  Templates storedTemplates() const {
    const auto stored = [&](std::string_view box) { return Template{control(box).text, "the stored template"}; };
    return {stored("txt(2)"), stored("txt(0)"), stored("txt(1)")};
  }

  void typeTemplates(const Templates& templates) {
    type("txt(2)", templates.module.text);
    type("txt(0)", templates.header.text);
    type("txt(1)", templates.footer.text);
  }

  // Whether an --exclude glob matches the module's file, relative to the project, or its name;
  // case ignored, as Windows and VB ignore it, and "*" matches across folders.
  bool excluded(const ide::Component& component) const {
    const auto normal = [](const std::filesystem::path& p) { return std::filesystem::absolute(p).lexically_normal(); };
    const std::string file =
        normal(component.file->path()).lexically_relative(normal(target_.vbp).parent_path()).generic_string();
    return std::ranges::any_of(options_.excludes, [&](const std::string& glob) {
      return fnmatch(glob.c_str(), file.c_str(), FNM_CASEFOLD) == 0 ||
             fnmatch(glob.c_str(), component.name.c_str(), FNM_CASEFOLD) == 0;
    });
  }

  bool chosen(const ide::Component& component) const {
    if (excluded(component)) return false;
    const auto sameComponent = [&](const std::filesystem::path& file) {
      return sameFile(file, component.file->path());
    };
    if (std::ranges::any_of(target_.processedBefore, sameComponent)) return false;
    if (target_.everyModule()) return true;
    return std::ranges::any_of(target_.moduleFiles, sameComponent) ||
           std::ranges::any_of(target_.moduleNames,
                               [&](const std::string& n) { return vb::sameText(n, component.name); });
  }

  // The names of the modules to process, in project order.
  std::vector<std::string> modulesToProcess() const {
    const ide::Project& project = session_.project();
    for (const std::string& name : target_.moduleNames)
      if (std::ranges::none_of(project.components, [&](const auto& c) { return vb::sameText(c.name, name); }))
        throw ide::Failure("the project has no module " + name);
    std::vector<std::string> names;
    for (const ide::Component& component : project.components)
      if (chosen(component)) names.push_back(component.name);
    return names;
  }

  // Only the entries that are not as the run needs them change: the add-in lists every module
  // selected already, and each change of the list is a round trip to the add-in.
  void selectModules(const std::vector<std::string>& modules) {
    if (control("lst").items.empty()) throw ide::Failure("the add-in lists no module of the project");
    // The list writes a module's name as the project does, in a case that need not match.
    std::set<std::string> wanted;
    for (const std::string& module : modules) wanted.insert(vb::LCase(module));
    std::string toSelect, toDeselect;
    size_t listed = 0;
    for (const auto& item : control("lst").items) {
      const bool isWanted = wanted.contains(vb::LCase(item.text));
      listed += isWanted;
      if (isWanted != item.selected) (isWanted ? toSelect : toDeselect) += ' ' + forms::quote(item.text);
    }
    if (listed != wanted.size()) throw ide::Failure("the add-in does not list every module of the project");
    if (!toDeselect.empty() && !command("deselect frmAddIn lst" + toDeselect))
      throw ide::Failure("the add-in's list could not be changed");
    if (!toSelect.empty() && !command("select frmAddIn lst" + toSelect))
      throw ide::Failure("the add-in's list could not be changed");
    outcome_.selected = static_cast<long>(selectedEntries().size());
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
      if (!windowShown()) return addInEnded();
      const std::vector<std::string> left = selectedEntries();
      if (left.empty()) return all;
      err_ << "quendrilax-run: " << left.front() << ": the add-in showed an error box; the module is left as it is\n";
      discardChanges(left.front());
      failed_ = true;
      all = false;
      if (!command("deselect frmAddIn lst " + forms::quote(left.front()))) return false;
      if (left.size() == 1) return false;
    }
  }

  // The add-in's program ended during the command, or was cut off as it stopped answering:
  // the module it was working on is left as it is, and nothing more can be done.
  bool addInEnded() {
    failed_ = addInEnded_ = true;
    if (working_.empty()) return false;
    err_ << "quendrilax-run: " << working_ << ": the add-in ended before the module was done; it is left as it is\n";
    discardChanges(working_);
    return false;
  }

  // A module whose processing failed half way is not saved half done: it stays as on disk.
  void discardChanges(std::string_view module) {
    leftAsItIs_.insert(vb::LCase(module));
    for (ide::Component& component : session_.project().components)
      if (vb::sameText(component.name, module)) component.file->discardChanges();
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
      if (!press("Re&move")) {
        if (addInEnded_) return;
        continue;
      }
      typeTemplates(newTemplates);
      if (!command(select)) throw ide::Failure("the add-in's list could not be changed");
      press("&Quendrilax");
    }
  }

  // As "&Paste" does: at the end of the module's code, through the add-in's error-routine pane.
  void pasteErrorRoutine(const std::string& module) {
    if (!command("code " + forms::quote(module)) || !command("click frmAddIn \"&Error Handler\"") ||
        !command("click frmAddIn \"&Paste\"") || !command("click frmAddIn \"Hea&ders && Footers\""))
      throw ide::Failure("the error routine could not be pasted into " + module);
  }

  // The footers call ShowError, which the project lacks: VB would not compile it.
  ProjectOutcome refuseForTheErrorRoutine() {
    err_ << "quendrilax-run: " << target_.vbp.string()
         << ": the footers call ShowError, which no module of the project declares; nothing is saved. Paste the "
            "add-in's error routine into a module first with --paste-error-routine MODULE, or declare ShowError "
            "yourself\n";
    finish();
    outcome_.ending = Ending::Failed;
    return outcome_;
  }

  void status(const std::string& text) {
    if (text.find(kNoErrorRoutine) != std::string::npos) errorRoutineMissing_ = true;
    // At a terminal the module being worked on is the progress line, until it is done.
    if (text.starts_with(kWorkingOn)) working_ = text.substr(kWorkingOn.size());
    if (text.starts_with(kRemovingFrom)) working_ = text.substr(kRemovingFrom.size());
    if (text.starts_with(kWorkingOn) || text.starts_with(kRemovingFrom)) {
      // A module replaced is taken out first, then processed: it counts once.
      if (text.starts_with(options_.operation == Operation::Insert ? kWorkingOn : kRemovingFrom)) ++started_;
      if (progress_) {
        err_ << "\r\x1b[K[" << started_ << '/' << outcome_.selected << "] " << text << std::flush;
        progressShown_ = true;
        return;
      }
    }
    if (countsOf(text, kComplete) || countsOf(text, kRemoved)) working_.clear();
    if (const auto counts = countsOf(text, kComplete)) {
      ++outcome_.done;
      outcome_.inserted += *counts;
    } else if (const auto removed = countsOf(text, kRemoved)) {
      ++outcome_.removed;
      outcome_.takenOut += *removed;
      reportLeft(text);
    }
    endProgressLine();
    err_ << text << '\n';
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
  const ProjectTarget& target_;
  const ProjectTemplates& templates_;
  std::ostream& out_;
  std::ostream& err_;
  const bool progress_;
  // What the IDE prints: message boxes, and the output of the commands.
  std::ostringstream console_;
  SeparateSettings settings_;
  ide::Session session_;
  ide::Interpreter interpreter_;
  bool failed_ = false;
  bool errorRoutineMissing_ = false;
  bool addInEnded_ = false;
  std::set<std::string> leftAsItIs_;  // in lower case: the modules whose processing failed
  bool finished_ = false;
  std::string working_;  // the module the add-in's status line says it works on
  bool progressShown_ = false;
  long started_ = 0;
  ProjectOutcome outcome_;
};

}  // namespace

ProjectTemplates templatesFor(const Options& options, const std::filesystem::path& vbp) {
  ProjectTemplates templates;
  if (options.oldTemplates) templates.old = readTemplates(*options.oldTemplates);
  if (options.templates)
    templates.current = readTemplates(*options.templates);
  else if (const auto folder = repositoryTemplates(vbp); folder && !options.userTemplates)
    templates.current = readTemplates(*folder);
  else if (!options.userTemplates)
    templates.current = defaultTemplates();
  for (const auto& t : {templates.current, templates.old})
    if (t) refuseUnwritable(*t, ide::CodePage(options.codePage));
  return templates;
}

ProjectOutcome runProject(const Options& options, const ProjectTarget& target, const ProjectTemplates& templates,
                          std::ostream& out, std::ostream& err, bool progress) {
  vb::setProjectName("VBIDE");
  try {
    BatchRun run(options, target, templates, out, err, progress);
    return run.run();
  } catch (const std::exception& failure) {
    err << "quendrilax-run: " << failure.what() << '\n';
    ProjectOutcome failed;
    failed.ending = Ending::Failed;
    return failed;
  }
}

}  // namespace run
