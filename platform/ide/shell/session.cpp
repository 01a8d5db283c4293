/*
 * Keeps the state of one run of the IDE: the object model with the open project, the display with
 * the add-ins' windows, and the add-ins connected to both. A project is opened, the add-ins are
 * connected, and commands then work on the project through project(). Unsaved changes are found by
 * asking each component's file, with no separate flag to keep in step. Programs of add-ins can end
 * at any time, so noticeEndedPrograms clears away what they left, and shutDown does so once more
 * before it disconnects the rest.
 */
#include "platform/ide/shell/session.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

#include "platform/ide/base/failure.h"
#include "platform/ide/base/program_end.h"
#include "platform/ide/files/project_files.h"

namespace ide {

// addIns_ is built from vbe_ and display_, so the class must declare those two before it.
Session::Session(CodePage codePage, std::ostream& out, std::ostream& err, std::istream* answersFrom)
    : codePage_(std::move(codePage)),
      vbe_(std::make_shared<Vbe>()),
      display_(std::make_shared<IdeDisplay>(out, answersFrom)),
      addIns_(vb::Variant(vbe_), vb::Variant(display_), err),
      out_(out),
      err_(err),
      answersFrom_(answersFrom) {}

// Loading comes first and may throw; the project open until then is replaced only in the last
// step.
void Session::openProject(const std::filesystem::path& vbp) {
  auto project = std::make_shared<Project>(loadProject(vbp, codePage_));
  for (const std::string& entry : project->leftOut) err_ << "warning: " << entry << '\n';
  vbe_->open(std::move(project));
}

void Session::connectAddIns() {
  announceWindowsOpenedBy([this] { addIns_.connectListed(); });
  const OneLookAtEachProgram oneLook;  // for the windows of one program
  display_->dropUnreachable();
  display_->focusShown();
}

// Compares the names of shown windows before and after the step: with A shown before and A and B
// after, only B is announced. Away from a terminal the step just runs, so the output of a script
// gets no extra lines.
void Session::announceWindowsOpenedBy(const std::function<void()>& step) {
  if (!atTerminal()) return step();
  std::vector<std::string> before;
  for (const forms::WindowState& w : display_->windows())
    if (w.shown) before.push_back(w.name);
  step();
  for (const forms::WindowState& w : display_->windows())
    if (w.shown && std::find(before.begin(), before.end(), w.name) == before.end())
      out_ << "the window " << w.name << ' ' << forms::quote(w.caption) << " opened (show draws it)\n";
}

std::vector<std::string> Session::changedModules() const {
  std::vector<std::string> names;
  if (!vbe_->project()) return names;
  for (const Component& component : project().components)
    if (component.file->changed()) names.push_back(component.name);
  return names;
}

// An empty result means that nothing would be lost; callers test for that.
std::string Session::unsavedChanges() const {
  const std::vector<std::string> changed = changedModules();
  if (changed.empty()) return {};
  std::string names;
  for (const std::string& name : changed) names += (names.empty() ? "" : ", ") + name;
  return "the changes to " + names + " are not saved";
}

namespace {

enum class Answer { Yes, No, Cancel };

// Only the first letter counts, in either case; an empty line or another letter asks again. End of
// input counts as Cancel, and the stream is cleared so that a later question can still be read.
Answer askYesNoCancel(std::ostream& out, std::istream& in, const std::string& question) {
  for (;;) {
    out << question << " [y]es, [n]o, [c]ancel: " << std::flush;
    std::string line;
    if (!std::getline(in, line)) {
      in.clear();
      out << '\n';
      return Answer::Cancel;
    }
    // tolower is undefined for negative values, which a plain char can hold for bytes beyond
    // ASCII, hence the cast to unsigned char.
    const char first = line.empty() ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    if (first == 'y') return Answer::Yes;
    if (first == 'n') return Answer::No;
    if (first == 'c') return Answer::Cancel;
  }
}

}  // namespace

// True means the caller may go ahead: nothing was changed, the user said No, or every module was
// saved. Cancel, a failed save, or nobody to ask while changes are pending gives false.
bool Session::settleChanges() {
  const std::vector<std::string> changed = changedModules();
  if (changed.empty()) return true;
  if (!answersFrom_) return false;
  std::string question = "Save changes to the following modules?";
  for (const std::string& name : changed) question += "\n  " + name;
  question += "\n";
  switch (askYesNoCancel(out_, *answersFrom_, question)) {
    case Answer::No:
      return true;
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      break;
  }
  const std::vector<std::string> failures = saveProject(project());
  for (const std::string& failure : failures) err_ << "save: " << failure << '\n';
  return failures.empty();
}

// The Failure raised without a project is what a command reports when it needs one.
Project& Session::project() const {
  if (!vbe_->project()) throw Failure("no project is open");
  return vbe_->project()->project();
}

// Ended programs are forgotten first, so only the add-ins still connected are told to disconnect.
// The result is kept while the event sources and windows are released, so that cleanup happens
// even when a disconnection failed.
bool Session::shutDown() {
  noticeEndedPrograms();
  const bool disconnected = addIns_.disconnectAll();
  vbe_->releaseEventSources();
  display_->clear();
  return disconnected;
}

void Session::noticeEndedPrograms() {
  // The add-ins, windows and menu entries of one program go in the same step.
  const OneLookAtEachProgram oneLook;
  for (const std::string& addIn : addIns_.forgetEnded())
    err_ << "the add-in " << addIn << " has ended: it is no longer connected\n";
  for (const std::string& window : display_->dropUnreachable())
    err_ << "the window " << window << " is gone with its program\n";
  for (const std::string& entry : vbe_->dropEndedSinks())
    err_ << "the menu entry " << entry << " is gone with its program\n";
}

}  // namespace ide
