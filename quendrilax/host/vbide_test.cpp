#include "quendrilax/host/vbide.h"

#include <gtest/gtest.h>

#include "quendrilax/host/fake/fake_ide.h"
#include "tests/support/raised.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

using tests::support::Raised;
using tests::support::raisedBy;

class VBIDETest : public ::testing::Test {
 protected:
  std::shared_ptr<fake::VBE> vbe = std::make_shared<fake::VBE>();
  VBE VBInstance{vb::Variant(vbe)};
};

TEST_F(VBIDETest, CodeModuleReadsAndInserts) {
  const auto component = vbe->project->add("Module1", fake::StdModule, {"Option Explicit", "Sub A()", "End Sub"});
  vbe->showCodePane(component);
  const CodeModule module = VBInstance.ActiveCodePane().CodeModule();

  EXPECT_EQ(module.Name(), "Module1");
  EXPECT_EQ(module.CountOfLines(), 3);
  EXPECT_EQ(module.Lines(2, 1), "Sub A()");
  EXPECT_EQ(module.Lines(2, 2), "Sub A()\r\nEnd Sub");

  // A lone CR and a CRLF both end a line, and the break at the end of the text adds no empty line:
  // the text becomes two lines, and the module goes from 3 to 5.
  module.InsertLines(3, "\t'\r    x = 1\r\n");
  module.InsertLines(6, "");
  EXPECT_EQ(component->module->lines(), (Lines{"Option Explicit", "Sub A()", "\t'", "    x = 1", "End Sub", ""}));
}

TEST_F(VBIDETest, LinesOutsideTheModuleRaiseNineFromTheHost) {
  vbe->project->add("Module1", fake::StdModule, {"a", "b"});
  const CodeModule module = VBInstance.ActiveVBProject().VBComponents().Item(vb::Variant("Module1")).CodeModule();
  for (vb::Long n : {0, 3, -1}) {
    const Raised r = raisedBy([&] { module.Lines(n, 1); });
    EXPECT_EQ(r.number, 9) << n;
    EXPECT_EQ(r.source, "VBIDE");
  }
  // With two lines, an insertion may go in at 1 to 3, one further than a read may reach.
  EXPECT_EQ(raisedBy([&] { module.InsertLines(4, "x"); }).number, 9);
  EXPECT_EQ(raisedBy([&] { module.InsertLines(0, "x"); }).number, 9);
  module.InsertLines(3, "c");
  EXPECT_EQ(module.Lines(3, 1), "c");
}

TEST_F(VBIDETest, ComponentsByIndexAndByName) {
  vbe->project->add("Module1", fake::StdModule, {});
  vbe->project->add("frmMain", fake::Form, {}, {"cmd", "cmd", "txt"});
  const VBComponents components = VBInstance.ActiveVBProject().VBComponents();

  ASSERT_EQ(components.Count(), 2);
  EXPECT_EQ(components.Item(vb::Variant(1)).Name(), "Module1");
  EXPECT_EQ(components.Item(vb::Variant(2)).Type(), fake::Form);
  // A plain module's designer is a wrapper over Nothing, so asking for it raises no error.
  EXPECT_TRUE(components.Item(vb::Variant("Module1")).Designer().isNothing());
  EXPECT_EQ(raisedBy([&] { components.Item(vb::Variant("Nowhere")); }).number, 9);
  EXPECT_EQ(raisedBy([&] { components.Item(vb::Variant(3)); }).number, 9);

  // Two controls share the name "cmd", so they are told apart by index, which begins at 1.
  const VBControls controls = components.Item(vb::Variant("frmMain")).Designer().VBControls();
  ASSERT_EQ(controls.Count(), 3);
  EXPECT_EQ(controls.Item(1).Properties().Item("Name").Value().toString(), "cmd");
  EXPECT_EQ(controls.Item(3).Properties().Item("Name").Value().toString(), "txt");
}

TEST_F(VBIDETest, NoActiveCodePaneIsNothing) {
  const CodePane pane = VBInstance.ActiveCodePane();
  EXPECT_TRUE(pane.isNothing());
  // The empty pane is handed out without an error; 91 comes only when a member is called on it.
  EXPECT_EQ(raisedBy([&] { pane.CodeModule(); }).number, 91);
}

TEST_F(VBIDETest, MenuEntryIsAddedCaptionedAndDeleted) {
  const CommandBarControl entry = VBInstance.CommandBars().Item("Add-Ins").AddControl(1);
  entry.setCaption("Quendrilax");
  const auto& bar = *vbe->commandBars->bars[0];
  ASSERT_EQ(bar.controls.size(), 1u);
  EXPECT_EQ(bar.controls[0]->caption, "Quendrilax");

  const vb::Variant events = VBInstance.CommandBarEvents(entry);
  // The event source must hold the very object that was added, not another wrapper's copy of it.
  EXPECT_EQ(std::dynamic_pointer_cast<fake::CommandBarEvents>(events.toObject())->control, entry.object());

  entry.Delete();
  EXPECT_TRUE(bar.controls.empty());
  EXPECT_EQ(raisedBy([&] { VBInstance.CommandBars().Item("Nowhere"); }).number, 5);
}

}  // namespace
}  // namespace host
