/*
 * Drives a Vbe by member name, through get and call, against the sample project under
 * QX_IDE_TESTDATA. The fixture loads that project anew for each test and holds the Vbe twice: as a
 * C++ pointer, to open and close code windows, and as a Variant, to read the effect back. Errors
 * of the object model are checked by number and source: 9 for an item that is not there, 438 for a
 * member that is not there.
 */
#include "platform/ide/model/vbe.h"

#include <gtest/gtest.h>

#include "platform/automation/call.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/files/project_files.h"
#include "tests/support/raised.h"

namespace ide {
namespace {

using automation::call;
using automation::get;

using tests::support::raisedBy;
using tests::support::standardError;

class VbeTest : public ::testing::Test {
 protected:
  VbeTest() : vbe(std::make_shared<Vbe>()), root(vbe) {
    // QX_IDE_TESTDATA has to be a string literal, since it is joined to the literal that follows
    // it.
    vbe->open(std::make_shared<Project>(loadProject(QX_IDE_TESTDATA "/sample/Sample.vbp", CodePage())));
  }
  // Takes a number counted from 1 or a name. An error from Item passes through, which the raisedBy
  // checks rely on.
  vb::Variant component(const vb::Variant& indexOrName) const {
    return call(get(get(root, "ActiveVBProject"), "VBComponents"), "Item", {indexOrName});
  }

  // Members are initialised in the order they are declared, and root is made from vbe, so vbe has
  // to come first.
  std::shared_ptr<Vbe> vbe;
  vb::Variant root;
};

TEST_F(VbeTest, ComponentsInTheProjectsOrderByIndexAndName) {
  const vb::Variant project = get(root, "ActiveVBProject");
  EXPECT_EQ(get(project, "Name").toString(), "Sample");
  const vb::Variant components = get(project, "VBComponents");
  ASSERT_EQ(get(components, "Count").toLong(), 7);
  const struct {
    std::string name;
    int32_t type;
  } expected[] = {{"Utilities", 1},    {"Counter", 2},       {"frmMain", 5},  {"MDIForm1", 6},
                  {"UserControl1", 8}, {"PropertyPage1", 7}, {"UserForm1", 3}};
  // Item counts from 1 and the table from 0: Item 4 is expected[3], MDIForm1 with type 6.
  for (int32_t i = 1; i <= 7; ++i) {
    const vb::Variant byIndex = call(components, "Item", {i});
    EXPECT_EQ(get(byIndex, "Name").toString(), expected[i - 1].name);
    EXPECT_EQ(get(byIndex, "Type").toLong(), expected[i - 1].type);
    EXPECT_EQ(call(components, "Item", {expected[i - 1].name}), byIndex);
    EXPECT_EQ(get(get(byIndex, "CodeModule"), "Name").toString(), expected[i - 1].name);
  }
  EXPECT_EQ(component("UTILITIES"), component(1));  // names bind without regard to case
  // With seven components, 0 and 8 are the numbers just outside the range; a wrong number and an
  // unknown name raise the same error.
  for (const vb::Variant& missing : {vb::Variant("NoSuch"), vb::Variant(0), vb::Variant(8)})
    EXPECT_EQ(raisedBy([&] { component(missing); }), standardError(9, "VBIDE")) << missing.toString();
}

TEST_F(VbeTest, NoProjectAndNoCodeWindowAreNothing) {
  // This Vbe is a new one on which open was never called, unlike the fixture's.
  EXPECT_TRUE(get(vb::Variant(std::make_shared<Vbe>()), "ActiveVBProject").isNothing());
  EXPECT_TRUE(get(root, "ActiveCodePane").isNothing());
}

TEST_F(VbeTest, CodeWindowsOpenAndClose) {
  // The lower-case name also shows that openCodePane finds a component without regard to case.
  vbe->openCodePane("counter");
  const vb::Variant pane = get(root, "ActiveCodePane");
  EXPECT_EQ(get(pane, "CodeModule"), get(component("Counter"), "CodeModule"));
  EXPECT_EQ(get(get(pane, "CodeModule"), "Lines", {1, 1}).toString(), "Option Explicit");
  vbe->openCodePane("Utilities");
  EXPECT_EQ(get(get(get(root, "ActiveCodePane"), "CodeModule"), "Name").toString(), "Utilities");
  vbe->openCodePane("Counter");
  EXPECT_EQ(get(root, "ActiveCodePane"), pane);  // the component's one window
  vbe->closeCodePanes();
  EXPECT_TRUE(get(root, "ActiveCodePane").isNothing());
  EXPECT_THROW(vbe->openCodePane("NoSuch"), Failure);
}

TEST_F(VbeTest, DesignersListTheirControls) {
  EXPECT_TRUE(get(component("Utilities"), "Designer").isNothing());
  EXPECT_TRUE(get(component("Counter"), "Designer").isNothing());

  // The controls come as one flat list, and a name may occur more than once in it.
  const vb::Variant controls = get(get(component("frmMain"), "Designer"), "VBControls");
  std::vector<std::string> names;
  for (int32_t i = 1; i <= get(controls, "Count").toLong(); ++i)
    names.push_back(get(call(get(call(controls, "Item", {i}), "Properties"), "Item", {"Name"}), "Value").toString());
  EXPECT_EQ(names, (std::vector<std::string>{"fraOptions", "chkVerbose", "cmd", "cmd", "cmd", "mnuFile"}));
  // Item 4 is the second of the three entries named cmd, and its Index is 1: Index tells apart
  // controls that share a name.
  const vb::Variant properties = get(call(controls, "Item", {4}), "Properties");
  EXPECT_EQ(get(call(properties, "Item", {"Index"}), "Value").toLong(), 1);
  EXPECT_EQ(raisedBy([&] { call(properties, "Item", {"Caption"}); }), standardError(9, "VBIDE"));
  EXPECT_EQ(raisedBy([&] { call(controls, "Item", {7}); }), standardError(9, "VBIDE"));
  EXPECT_EQ(raisedBy([&] { call(controls, "Item", {0}); }), standardError(9, "VBIDE"));

  for (const char* name : {"MDIForm1", "UserControl1", "PropertyPage1"}) {
    const vb::Variant first = call(get(get(component(name), "Designer"), "VBControls"), "Item", {1});
    EXPECT_FALSE(get(call(get(first, "Properties"), "Item", {"Name"}), "Value").toString().empty()) << name;
  }
}

TEST_F(VbeTest, AFormsDesignerFormHasNoVBControls) {
  const vb::Variant designer = get(component("UserForm1"), "Designer");
  // Here there is a designer object but it lacks the member, so the call raises 438; a plain
  // module's Designer is Nothing instead.
  EXPECT_FALSE(designer.isNothing());
  EXPECT_EQ(raisedBy([&] { get(designer, "VBControls"); }), standardError(438, "VBIDE"));
}

}  // namespace
}  // namespace ide
