/*
 * Builds the same small project in two object models behind one interface. The in-memory model
 * adds each spec straight to its project. The other turns the specs into module files and a
 * project file in a temporary folder, then opens that through the project loader. Both do all this
 * in their constructors, so the factory functions hand out a model whose VBE object can be used at
 * once.
 */
#include "tests/object_model/object_models.h"

#include <algorithm>
#include <map>

#include "platform/ide/files/project_files.h"
#include "platform/ide/model/vbe.h"
#include "quendrilax/host/fake/fake_ide.h"
#include "tests/support/scratch.h"

namespace object_model {

namespace {

class FakeModel : public ObjectModel {
 public:
  explicit FakeModel(const std::vector<ComponentSpec>& project) {
    for (const ComponentSpec& c : project) vbe_->project->add(c.name, c.type, c.lines, c.controls);
  }
  host::VBE vbe() const override { return host::VBE(vb::Variant(vbe_)); }
  void openCodePane(const std::string& component) override {
    vbe_->showCodePane(vbe_->project->components->Item(vb::Variant(component)));
  }
  void closeCodePanes() override { vbe_->closeCodePanes(); }

 private:
  // Initialised before the constructor body runs, which already adds components through it. Every
  // call of vbe() wraps this one shared object.
  std::shared_ptr<host::fake::VBE> vbe_ = std::make_shared<host::fake::VBE>();
};

// What the files of each kind of component are called and what their designer's Begin block
// names.
struct FileKind {
  const char* vbpKey;
  const char* extension;
  const char* designer;  // empty: no designer
};

// A type that is not in the table, such as 4, makes at() throw std::out_of_range, so building the
// model fails before that component's file is written.
FileKind fileKind(vb::Long type) {
  static const std::map<vb::Long, FileKind> kinds{
      {1, {"Module", ".bas", ""}},
      {2, {"Class", ".cls", ""}},
      {3, {"Designer", ".dsr", "{C62A69F0-16DC-11CE-9E98-00AA00574A4F}"}},
      {5, {"Form", ".frm", "VB.Form"}},
      {6, {"Form", ".frm", "VB.MDIForm"}},
      {7, {"PropertyPage", ".pag", "VB.PropertyPage"}},
      {8, {"UserControl", ".ctl", "VB.UserControl"}},
  };
  return kinds.at(type);
}

// The module file as VB writes it: the designer's Begin block with one Begin a control (an
// element of a control array with its Index), the name attribute, the code.
std::string moduleFile(const ComponentSpec& c) {
  const FileKind kind = fileKind(c.type);
  std::string text;
  // Type 2 has an empty designer name, so this header and the designer's header below never meet
  // in one file.
  if (c.type == 2) text += "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n";
  if (*kind.designer) {
    text += "VERSION 5.00\r\nBegin ";
    text += kind.designer;
    text += " " + c.name + "\r\n   Caption         =   \"" + c.name + "\"\r\n";
    // The next Index for each control name, starting at 0. With the controls A, B, A the first A
    // gets Index 0, B gets none because it occurs once, and the second A gets Index 1.
    std::map<std::string, int> elements;
    for (const std::string& control : c.controls) {
      text += "   Begin VB.CommandButton " + control + "\r\n";
      const auto copies = std::count(c.controls.begin(), c.controls.end(), control);
      if (copies > 1) {
        text += "      Index           =   ";
        text += std::to_string(elements[control]++) + "\r\n";
      }
      text += "   End\r\n";
    }
    text += "End\r\n";
  }
  text += "Attribute VB_Name = \"" + c.name + "\"\r\n";
  for (const std::string& line : c.lines) text += line + "\r\n";
  return text;
}

class RealModel : public ObjectModel {
 public:
  explicit RealModel(const std::vector<ComponentSpec>& project) {
    std::string vbp = "Type=Exe\r\n";
    for (const ComponentSpec& c : project) {
      const FileKind kind = fileKind(c.type);
      const std::string file = c.name + kind.extension;
      tests::support::writeFile(folder_.path() / file, moduleFile(c));
      // Types 1 and 2 are listed with name and file, as in "Module=Work; Work.bas", the others
      // with the file alone, as in "Form=Main.frm".
      vbp += std::string(kind.vbpKey) + "=" + (c.type <= 2 ? c.name + "; " : "") + file + "\r\n";
    }
    vbp += "Name=\"Contract\"\r\n";
    tests::support::writeFile(folder_.path() / "Contract.vbp", vbp);
    // Comes last because the loader reads the project from disk, so the files must have been
    // written by then.
    vbe_->open(std::make_shared<ide::Project>(ide::loadProject(folder_.path() / "Contract.vbp", ide::CodePage())));
  }
  host::VBE vbe() const override { return host::VBE(vb::Variant(vbe_)); }
  void openCodePane(const std::string& component) override { vbe_->openCodePane(component); }
  void closeCodePanes() override { vbe_->closeCodePanes(); }

 private:
  // Declared before vbe_ and therefore destroyed after it: the folder is still there when this
  // object lets go of the IDE.
  tests::support::TempDir folder_;
  std::shared_ptr<ide::Vbe> vbe_ = std::make_shared<ide::Vbe>();
};

}  // namespace

std::unique_ptr<ObjectModel> fakeModel(const std::vector<ComponentSpec>& project) {
  return std::make_unique<FakeModel>(project);
}

std::unique_ptr<ObjectModel> realModel(const std::vector<ComponentSpec>& project) {
  return std::make_unique<RealModel>(project);
}

}  // namespace object_model
