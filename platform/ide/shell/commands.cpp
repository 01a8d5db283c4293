/*
 * Implements the commands that work on the open project and gathers the command tables into one
 * list. Each handler takes the session and the command's words, writes its result to the session's
 * output and reports trouble by throwing Failure. The tables pair each handler with its least and
 * most word counts, which is why handlers use args[0] without a check where one word is required.
 * Changes stay in the module files in memory until save, and diff shows them until then.
 */
#include "platform/ide/shell/commands.h"

#include <filesystem>
#include <ostream>

#include "platform/automation/member_table.h"

#include "platform/ide/base/failure.h"
#include "platform/ide/files/project_files.h"
#include "platform/ide/files/unified_diff.h"

namespace ide {

namespace {

using Words = std::vector<std::string>;

// Compares without regard to case and gives the first match. The reference points into the
// project, so it holds only as long as the project's component list stays as it is.
const Component& componentNamed(const Project& project, std::string_view name) {
  for (const Component& component : project.components)
    if (vb::sameText(component.name, name)) return component;
  throw Failure("the project has no component " + std::string(name));
}

// Another project replaces the open one, so its unsaved changes would be gone: the user at a
// terminal is asked, as VB asks; a script has to say that it gives them up.
void project(Session& session, const Words& args) {
  if (args.empty()) {
    const Project& open = session.project();
    session.out() << open.name << '\t' << open.path.string() << '\n';
    return;
  }
  if (args.size() == 2 && args[1] != "discard") throw Failure("usage: project [FILE.vbp [discard]]");
  const bool discard = args.size() == 2;
  // With discard the settling is skipped altogether. Otherwise a false answer means changes are
  // still unsettled, and both branches below throw, so openProject is not reached.
  if (!discard && !session.settleChanges()) {
    if (session.atTerminal()) throw Failure(args[0] + " is not opened: the open project stays");
    throw Failure(session.unsavedChanges() + ": save them first, or give them up with project " + args[0] + " discard");
  }
  session.openProject(args[0]);
}

// As the object browser names the kinds.
std::string_view kindName(int32_t type) {
  switch (type) {
    case component_type::StdModule:
      return "Module";
    case component_type::ClassModule:
      return "Class";
    case component_type::MSForm:
      return "Designer";
    case component_type::Form:
      return "Form";
    case component_type::MDIForm:
      return "MDIForm";
    case component_type::PropertyPage:
      return "PropertyPage";
    case component_type::UserControl:
      return "UserControl";
  }
  // Reached for a type number that has no case above.
  return "Unknown";
}

void components(Session& session, const Words&) {
  for (const Component& component : session.project().components)
    session.out() << component.name << '\t' << kindName(component.type) << '\n';
}

void code(Session& session, const Words& args) { session.vbe().openCodePane(args[0]); }

void nocode(Session& session, const Words&) { session.vbe().closeCodePanes(); }

void lines(Session& session, const Words& args) {
  // This is the text as held in memory, so unsaved changes show; the hidden Attribute lines are
  // not printed.
  const ModuleText& text = componentNamed(session.project(), args[0]).file->text();
  std::ostream& out = session.out();
  for (size_t i = 0; i < text.size(); ++i) out << text.text(i) << '\n';
}

// A module's file as the project's folder names it: "forms/frmMain.frm".
std::string fileName(const Project& project, const ModuleFile& file) {
  // A .vbp given without a folder has an empty parent path; "." takes its place, the same folder
  // findProjectFile starts from in that case.
  const std::filesystem::path folder = project.path.has_parent_path() ? project.path.parent_path() : ".";
  return file.path().lexically_relative(folder).generic_string();
}

void diffOf(const Project& project, const Component& component, std::ostream& out) {
  const ModuleFile& file = *component.file;
  if (!file.changed()) return;
  const std::string name = fileName(project, file);
  // Only visible lines are given for the new side. The labels are the file's name with a prefix,
  // such as a/forms/frmMain.frm and b/forms/frmMain.frm.
  out << unifiedDiff(file.savedLines(), file.text().visibleLines(), "a/" + name, "b/" + name);
}

void diff(Session& session, const Words& args) {
  const Project& open = session.project();
  // A named component that has no changes prints nothing, but a name the project lacks raises
  // Failure.
  if (!args.empty()) return diffOf(open, componentNamed(open, args[0]), session.out());
  for (const Component& component : open.components) diffOf(open, component, session.out());
}

// At a terminal, or asked with -v, it says which files it wrote; a script's save is silent.
void save(Session& session, const Words& args) {
  if (!args.empty() && args[0] != "-v") throw Failure("usage: save [-v]");
  Project& open = session.project();
  // Collected before saving, because a successful save clears the changed mark and the files could
  // not be told apart afterwards.
  std::vector<const Component*> changed;
  for (const Component& component : open.components)
    if (component.file->changed()) changed.push_back(&component);
  const std::vector<std::string> failures = saveProject(open);
  if (session.atTerminal() || !args.empty()) {
    std::string written;
    // A module still marked as changed was not written. With three changed and one failing, the
    // two others are named here and the third appears in the Failure below.
    for (const Component* component : changed)
      if (!component->file->changed()) written += (written.empty() ? "" : ", ") + fileName(open, *component->file);
    session.out() << (written.empty() ? "nothing to save" : "saved " + written) << '\n';
  }
  // The files written are reported before this point, so a partly failed save still names them.
  if (failures.empty()) return;
  std::string message = "not every module was written";
  for (const std::string& failure : failures) message += "\n  " + failure;
  // One Failure carries all the messages, each on an indented line of its own.
  throw Failure(message);
}

void quit(Session& session, const Words&) { session.quit(); }

}  // namespace

std::vector<Command> projectCommands() {
  return {
      {"project", 0, 2, "project [FILE.vbp [discard]]",
       "open a project (discard: giving up the open one's unsaved changes), or name the open one", project},
      {"components", 0, 0, "components", "list the project's components: name and kind", components},
      {"code", 1, 1, "code NAME", "open NAME's code window: it becomes the active code pane", code},
      {"nocode", 0, 0, "nocode", "close every code window", nocode},
      {"lines", 1, 1, "lines NAME", "print NAME's code module", lines},
      {"diff", 0, 1, "diff [NAME]", "unified diff of the unsaved changes", diff},
      {"save", 0, 1, "save [-v]",
       "write every changed module to its file; at a terminal, or with -v, name the files written", save},
      {"quit", 0, 0, "quit", "end now", quit},
  };
}

std::vector<Command> allCommands() {
  std::vector<Command> commands = projectCommands();
  // The entries are functions, called in turn, so the list runs project, add-in, window commands.
  // The vector each call returns lives until the inner loop ends, which lets its commands be moved
  // out.
  for (auto table : {addInCommands, windowCommands})
    for (Command& command : table()) commands.push_back(std::move(command));
  return commands;
}

}  // namespace ide
