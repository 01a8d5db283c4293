/*
 * Tests the add-in window from the outside: a headless display clicks, types, drags and closes,
 * and the tests read back what it was told to draw. The MainWindow fixture puts the form over a
 * fake IDE with five equal modules and shows it before each test, so every test starts with a
 * loaded window and the options hidden. Checks compare window and control states, the history of
 * repaints, the message boxes, the modules' lines and the settings store. Tests that change the
 * screen size or the project do so after that first show, and have to press, drag or focus before
 * the window takes notice.
 */
#include "quendrilax/ui/frm_add_in.h"

#include <gtest/gtest.h>

#include "platform/automation/member_table.h"
#include "platform/forms/desktop.h"
#include "platform/forms/headless_display.h"
#include "platform/forms/screen.h"
#include "platform/win32/app.h"
#include "platform/win32/settings.h"
#include "quendrilax/host/fake/fake_ide.h"
#include "quendrilax/ui/frm_about.h"
#include "quendrilax/ui/version.h"
#include "tests/support/scratch.h"

namespace quendrilax {
namespace {

using forms::ControlState;
using forms::WindowState;

// The connection object as far as the window uses it.
class FakeConnect : public automation::Dispatch<FakeConnect> {
 public:
  // The window calls the connection object by name, so the fake needs a table entry for Hide and
  // nothing else.
  static const automation::MemberTable<FakeConnect>& members() {
    static const automation::MemberTable<FakeConnect> table{
        {"Hide", automation::CallKind::Method,
         [](FakeConnect& c, automation::Args&) {
           c.onHide();
           return vb::Variant();
         }},
    };
    return table;
  }
  // Must be set before E&xit is pressed, because calling an empty std::function throws. SetUp
  // gives it a plain hide; some tests replace it to fail or to look at the window in mid-command.
  std::function<void()> onHide;
};

// Five names, so that a test can leave out entries in the middle and tell list order and the
// failing position apart.
const std::vector<std::string> ModuleNames{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
// Holds one procedure, which is why a full run over a module counts one header and one footer. It
// is also the text that changed() compares with.
const std::vector<std::string> ModuleText{"Option Explicit", "", "Public Sub Work()", "    Beep", "End Sub"};

// The tests that make the screen huge set it back to this size before they check the layout again.
constexpr float ScreenWidth = 1024 * forms::TwipsPerPixel, ScreenHeight = 768 * forms::TwipsPerPixel;

// The main window as the connection object shows it, over a project of five modules, on a
// fresh settings store and a headless display.
class MainWindow : public ::testing::Test {
 protected:
  // The project name, the version and the modules have to be in place before show(), since loading
  // the form reads the settings and the version.
  void SetUp() override {
    vb::setProjectName("Quendrilax");
    win32::App::init("Quendrilax", ProgramVersion());
    connect->onHide = [this] { frm->Hide(); };
    for (const std::string& name : ModuleNames)
      modules.push_back(ide->project->add(name, host::fake::StdModule, ModuleText));
    show();
  }
  // The About box is reached through AboutBox() and not owned by the fixture, so it is unloaded
  // here; otherwise one test's open box could reach into the next.
  void TearDown() override {
    frm->Unload();
    AboutBox().Unload();
  }

  // The first call loads the form. After E&xit it only brings the hidden window back, and after a
  // close it loads the form anew, so tests use it for both.
  void show() {
    frm->VBInstance = host::VBE(vb::Variant(ide));
    frm->Connect = vb::Variant(connect);
    frm->Show();
  }
  const WindowState& window() const { return display->window("frmAddIn"); }
  // Dereferences the lookup, so the name must be that of a control the window has.
  const ControlState& shown(std::string_view control) const { return *window().control(control); }
  // Takes a control name such as cmd(4) or a caption such as &About. The result is false when the
  // press is ignored, for instance because the button cannot be reached.
  bool click(std::string_view control) { return display->click("frmAddIn", control); }
  std::string status() const { return shown("lbl(6)").text; }
  // Gives the entries in list order, either all of them or just the selected ones.
  std::vector<std::string> listed(bool selectedOnly = false) const {
    std::vector<std::string> items;
    for (const auto& item : shown("lst").items)
      if (item.selected || !selectedOnly) items.push_back(item.text);
    return items;
  }
  // There must be at least one box, since back() on an empty list is undefined; that is why tests
  // assert the number of boxes first.
  const std::string& lastBox() const { return display->messageBoxes().back().prompt; }
  // True as soon as the lines differ from ModuleText, and false again once a removal has restored
  // them exactly. The component must still have its code module.
  bool changed(size_t module) const { return modules.at(module)->module->lines() != ModuleText; }

  // Members are built in this order and destroyed in reverse, so the settings directory, the
  // display and the desktop exist before the form and outlast it.
  tests::support::FreshPlatformDir platform;
  std::shared_ptr<forms::HeadlessDisplay> display = std::make_shared<forms::HeadlessDisplay>();
  forms::Desktop desktop{vb::Variant(display)};
  std::shared_ptr<host::fake::VBE> ide = std::make_shared<host::fake::VBE>();
  std::vector<std::shared_ptr<host::fake::VBComponent>> modules;
  std::shared_ptr<FakeConnect> connect = std::make_shared<FakeConnect>();
  std::shared_ptr<frmAddIn> frm = std::make_shared<frmAddIn>();
};

// Geometry.

struct Geometry {
  // Width and height are those of the whole window with its frame, scaleWidth and scaleHeight
  // those of the client area.
  float left, top, width, height, scaleWidth, scaleHeight;
};

// Compares exactly: the expected values are whole twips, which a float holds without rounding.
// EXPECT rather than ASSERT shows all the wrong values of a layout in one run.
void expectGeometry(const WindowState& w, const Geometry& g) {
  EXPECT_EQ(w.left, g.left);
  EXPECT_EQ(w.top, g.top);
  EXPECT_EQ(w.width, g.width);
  EXPECT_EQ(w.height, g.height);
  EXPECT_EQ(w.scaleWidth, g.scaleWidth);
  EXPECT_EQ(w.scaleHeight, g.scaleHeight);
}

// Hidden: client 4095 x 975 in a sizable tool window's frame (120 x 345), centred with the
// odd difference 15360 - 4215 = 11145 halved toward zero.
const Geometry Hidden{5572, 5100, 4215, 1320, 4095, 975};
// Shown: client 8055 wide and 6255 plus the legend's eleven lines of 195 high.
const Geometry Shown{3592, 1387, 8175, 8745, 8055, 8400};

TEST_F(MainWindow, OpensWithTheOptionsPaneHidden) {
  expectGeometry(window(), Hidden);
  EXPECT_EQ(shown("cmd(4)").text, "&Options >>");
  EXPECT_FALSE(shown("pic(1)").visible);
  EXPECT_FALSE(shown("pic(2)").visible);
  EXPECT_EQ(shown("pic(2)").left, 0);  // on the templates pane's place
  EXPECT_EQ(shown("pic(2)").top, 0);
  EXPECT_EQ(shown("pic(0)").width, 4095);
  EXPECT_EQ(shown("lbl(6)").width, 4095 - 240);
  EXPECT_TRUE(window().topMost);
  EXPECT_EQ(window().borderStyle, 5);
  EXPECT_FALSE(frm->ShowInTaskbar());
}

TEST_F(MainWindow, OnlyTheFirstThreeButtonsCanBeReachedWhileHidden) {
  // The client area is 4095 wide. cmd(4) ends at 2760 + 1215 = 3975 and fits; cmd(0) starts at
  // 4080 and would run to 5295, so the 15 twips of it inside do not count as reachable.
  for (std::string_view reachable : {"cmd(2)", "cmd(3)", "cmd(4)"}) EXPECT_TRUE(frm->control(reachable).reachable());
  // The list and the header box fail for another reason: they lie on pic(1), which is invisible in
  // this state.
  for (std::string_view beyond : {"cmd(0)", "cmd(1)", "cmd(8)", "lst", "txt(0)"})
    EXPECT_FALSE(frm->control(beyond).reachable());
  EXPECT_FALSE(click("&About"));
  EXPECT_FALSE(AboutBox().Visible());
}

TEST_F(MainWindow, TwoOptionsPressesGiveBackSizePlaceAndCaption) {
  ASSERT_TRUE(click("&Options >>"));
  // The client height is 6255 + 11 * 195 = 8400 and the frame adds 345, giving 8745; the width is
  // 8055 + 120 = 8175. Centred on 15360 by 11520, that leaves 7185 and 2775, halved toward zero to
  // 3592 and 1387.
  expectGeometry(window(), Shown);
  EXPECT_EQ(shown("cmd(4)").text, "<< &Options");
  EXPECT_TRUE(shown("pic(1)").visible);
  EXPECT_EQ(shown("lbl(6)").width, 8055 - 240);
  // The caption has changed with the state, so the second press has to name the new one.
  ASSERT_TRUE(click("<< &Options"));
  expectGeometry(window(), Hidden);
  EXPECT_EQ(shown("cmd(4)").text, "&Options >>");
  EXPECT_FALSE(shown("pic(1)").visible);
}

TEST_F(MainWindow, TheFrameSpringsBackAndTheWindowIsCentredAgain) {
  // Each pass ends with an Options press: the second pass starts with the options shown, and the
  // code after the loop with them hidden again.
  for (const Geometry& state : {Hidden, Shown}) {
    ASSERT_TRUE(display->dragCaption("frmAddIn", 100, 200));
    EXPECT_EQ(window().left, 100);  // moving by the caption is allowed
    // The drag changes the size, and the form answers by laying itself out afresh, which also
    // undoes the move made just before.
    ASSERT_TRUE(display->dragFrame("frmAddIn", 9000, 3000));
    expectGeometry(window(), state);
    click("cmd(4)");
  }
  ASSERT_TRUE(display->dragCaption("frmAddIn", 100, 200));
  // Two presses return to the hidden state but lay the window out twice, and that is what centres
  // it.
  click("cmd(4)");
  click("cmd(4)");
  expectGeometry(window(), Hidden);  // the next re-layout centres it
}

// On a screen smaller than the window it lies partly off the screen, but never above it: the
// caption bar stays on the screen, where the window can be dragged by it.
TEST_F(MainWindow, CentringHalvesTheDifferenceTowardZeroAndKeepsTheCaptionOnTheScreen) {
  struct Case {
    float screenWidth, screenHeight, left, top;
  };
  // With 1001 twips to spare, 500.5 becomes 500; with 1001 too few, the left edge is -500 while
  // the top, also -500, is held at 0. A difference of -1 halves to 0. In the last two rows 1000.5
  // rounds to 1000 and gives 500, 1001.5 rounds to 1002 and gives 501, and -1001.5 rounds to -1002
  // and gives -501.
  const Case cases[] = {
      {4215 + 1001, 1320 + 1001, 500, 500},
      {4215 - 1001, 1320 - 1001, -500, 0},
      {4215, 1320, 0, 0},
      {4215 - 1, 1320 - 3, 0, 0},
      // the difference is rounded half to even before it is halved
      {4215 + 1000.5f, 1320 + 1001.5f, 500, 501},
      {4215 - 1001.5f, 1320 - 1000.5f, -501, 0},
  };
  for (const Case& c : cases) {
    forms::screen().setSize(c.screenWidth, c.screenHeight);
    // Two presses end in the hidden state again, now centred on the new screen size.
    click("cmd(4)");
    click("cmd(4)");
    EXPECT_EQ(window().left, c.left) << c.screenWidth;
    EXPECT_EQ(window().top, c.top) << c.screenHeight;
    EXPECT_EQ(window().width, 4215);
  }
}

TEST_F(MainWindow, TheLabelsAndTheCaptionAfterLoad) {
  // Compared letter for letter, including the single carriage returns and the trailing blanks.
  const std::string legend =
      "Legend:\r%d = Date (mmmm, yyyy).\r%n = Procedure Name.\r%o = Module Name.\r%t = Prodedure Type.\r"
      "%f = code between pairs is deleted for non-event procs.\r%m = code between pairs is deleted for event procs.\r"
      "\rA comment will be added to the beginning of the\rheader and the end of the Footer.  These are used \r"
      "to indicate the insertion has already taken place.";
  const std::string usage =
      "Usage:\rThis application will add standard headers and\rfooters to selected modules.\r"
      "The options button controls the behavior.\rIf the options are shown then Modules selected\r"
      "in the Modules list box are modified.  If the\roptions are not show then only the current module\r"
      "is modified. ";
  EXPECT_EQ(shown("lbl(2)").text, legend);
  EXPECT_EQ(shown("lbl(4)").text, usage);
  // The blank line before the last paragraph counts as well, which makes eleven lines of 195 each;
  // the usage text has eight.
  EXPECT_EQ(shown("lbl(2)").height, 11 * 195);  // sized to the caption
  EXPECT_EQ(shown("lbl(4)").height, 8 * 195);
  // The numbers are the major, minor and revision parts of the version that SetUp passes to
  // App::init.
  EXPECT_EQ(window().caption, "Quendrilax  Version 1.0.15");
  EXPECT_EQ(status(), "Copyright (C) 2026 The Quendrilax Project");
  EXPECT_EQ(shown("lbl(6)").toolTip, status());
}

TEST_F(MainWindow, TheDesignCaptions) {
  // Leaves out the controls whose text is set while loading: cmd(4), the status line, the legend
  // and the usage label. Other tests check those.
  const std::pair<std::string, std::string> cases[] = {
      {"lbl(5)", "Mo&dule Header"}, {"lbl(0)", "Hea&der"},
      {"lbl(1)", "Foo&ter"},        {"lbl(3)", "&Modules"},
      {"cmd(9)", "Re&move"},        {"cmd(6)", "&Error Handler"},
      {"cmd(2)", "&Quendrilax"},    {"cmd(3)", "E&xit"},
      {"cmd(0)", "&Header"},        {"cmd(1)", "&Footer"},
      {"cmd(8)", "&About"},         {"lbl(7)", "&Error Handler"},
      {"cmd(5)", "&Paste"},         {"cmd(7)", "Hea&ders && Footers"},
  };
  for (const auto& [control, caption] : cases) EXPECT_EQ(shown(control).text, caption) << control;
}

TEST_F(MainWindow, TheDesignLayout) {
  struct Case {
    // An empty container stands for the form itself. Positions are relative to the container, so
    // controls on different panes can share the same numbers.
    std::string control, container;
    float left, top, width, height;
  };
  // Right after load, in the hidden state: the bar is aligned to the bottom of a client area
  // that is the bar itself, the error-routine pane lies on the templates pane's place, and the
  // status line spans the bar with margins of 120.
  const Case cases[] = {
      {"pic(1)", "", 0, 0, 8040, 4155},
      {"lbl(5)", "pic(1)", 120, 120, 3135, 255},
      {"txt(2)", "pic(1)", 120, 360, 5775, 615},
      {"lbl(0)", "pic(1)", 120, 1080, 3135, 255},
      {"txt(0)", "pic(1)", 120, 1320, 5775, 1095},
      {"lbl(1)", "pic(1)", 120, 2520, 3135, 255},
      {"txt(1)", "pic(1)", 120, 2760, 5775, 1335},
      {"lbl(3)", "pic(1)", 6000, 120, 1815, 255},
      {"lst", "pic(1)", 6000, 360, 1815, 2775},
      {"cmd(9)", "pic(1)", 6000, 3240, 1815, 375},
      {"cmd(6)", "pic(1)", 6000, 3720, 1815, 375},
      {"pic(0)", "", 0, 0, 4095, 975},
      {"cmd(2)", "pic(0)", 120, 120, 1215, 375},
      {"cmd(3)", "pic(0)", 1440, 120, 1215, 375},
      {"cmd(4)", "pic(0)", 2760, 120, 1215, 375},
      {"cmd(0)", "pic(0)", 4080, 120, 1215, 375},
      {"cmd(1)", "pic(0)", 5400, 120, 1215, 375},
      {"cmd(8)", "pic(0)", 6720, 120, 1215, 375},
      {"lbl(6)", "pic(0)", 120, 600, 4095 - 240, 255},
      {"pic(2)", "", 0, 0, 7815, 4215},
      {"lbl(7)", "pic(2)", 120, 120, 3135, 255},
      {"txt(3)", "pic(2)", 120, 360, 5775, 3735},
      {"cmd(5)", "pic(2)", 6000, 3240, 1815, 375},
      {"cmd(7)", "pic(2)", 6000, 3720, 1815, 375},
      {"lbl(4)", "", 4320, 4200, forms::TextWidth({}, UsageText()), 8 * 195},
      {"lbl(2)", "", 120, 4200, forms::TextWidth({}, LegendText()), 11 * 195},
  };
  for (const Case& c : cases) {
    const ControlState& it = shown(c.control);
    EXPECT_EQ(it.container, c.container) << c.control;
    EXPECT_EQ(it.left, c.left) << c.control;
    EXPECT_EQ(it.top, c.top) << c.control;
    EXPECT_EQ(it.width, c.width) << c.control;
    EXPECT_EQ(it.height, c.height) << c.control;
  }
  // Together with the rows above this makes the table complete: a control added to the design
  // without a row here fails the test.
  EXPECT_EQ(window().controls.size(), std::size(cases));
}

TEST_F(MainWindow, TheDesignProperties) {
  // An empty control name asks for a property of the window itself. design() sets no border style
  // for pic(0), so the 1 expected there is what a picture box starts with.
  const std::tuple<std::string, std::string, vb::Variant> cases[] = {
      {"", "BorderStyle", vb::Variant(vb::Integer{5})},  // sizable tool window
      {"", "ShowInTaskbar", vb::Variant::boolean(false)},
      {"pic(1)", "BorderStyle", vb::Variant(vb::Integer{0})},
      {"pic(2)", "BorderStyle", vb::Variant(vb::Integer{0})},
      {"pic(0)", "BorderStyle", vb::Variant(vb::Integer{1})},
      {"pic(0)", "Align", vb::Variant(vb::Integer{2})},  // bottom
      {"txt(0)", "MultiLine", vb::Variant::boolean(true)},
      {"txt(1)", "MultiLine", vb::Variant::boolean(true)},
      {"txt(2)", "MultiLine", vb::Variant::boolean(true)},
      {"txt(3)", "MultiLine", vb::Variant::boolean(true)},
      {"txt(0)", "ScrollBars", vb::Variant(vb::Integer{2})},  // vertical
      {"txt(1)", "ScrollBars", vb::Variant(vb::Integer{2})},
      {"txt(2)", "ScrollBars", vb::Variant(vb::Integer{2})},
      {"txt(3)", "ScrollBars", vb::Variant(vb::Integer{3})},  // both
      {"lst", "MultiSelect", vb::Variant(vb::Integer{2})},    // extended
      {"lbl(6)", "BorderStyle", vb::Variant(vb::Integer{1})},
      {"lbl(6)", "Alignment", vb::Variant(vb::Integer{2})},  // centred
      {"lbl(2)", "AutoSize", vb::Variant::boolean(true)},
      {"lbl(4)", "AutoSize", vb::Variant::boolean(true)},
  };
  for (const auto& [control, property, value] : cases)
    EXPECT_EQ(display->get("frmAddIn", control, property), value) << control << "." << property;
  EXPECT_FALSE(display->get("frmAddIn", "", "Icon").toString().empty());
  // As the display hears of them, to draw them.
  EXPECT_TRUE(shown("lbl(6)").bordered);
  EXPECT_EQ(shown("lbl(6)").alignment, 2);
  EXPECT_TRUE(shown("txt(0)").bordered);
  EXPECT_FALSE(shown("lbl(2)").bordered);
}

// Feedback.

TEST_F(MainWindow, FeedbackWithAnEqualTextChangesNothing) {
  // Empties the recorded history, so that anything found in it afterwards comes from the Feedback
  // call.
  display->clear();
  frm->Feedback("Copyright (C) 2026 The Quendrilax Project");
  // No entry means not even a repaint, which is stronger than finding the same text on the line.
  EXPECT_TRUE(display->history("frmAddIn").empty());
  frm->Feedback("Working");
  EXPECT_EQ(status(), "Working");
  EXPECT_EQ(shown("lbl(6)").toolTip, "Working");
  frm->Feedback("working");  // compared exactly
  EXPECT_EQ(status(), "working");
}

// Commands and the busy state.

TEST_F(MainWindow, APressIsBusyUntilItsCommandEnds) {
  // Makes Alpha the active module; with the options hidden, the command works on that one.
  ide->showCodePane(modules[0]);
  display->clear();
  const int pointerChanges = forms::screen().pointerChanges();
  ASSERT_TRUE(click("&Quendrilax"));
  // Exactly two changes: anything in between, such as a flicker back to the default pointer, would
  // raise the count.
  EXPECT_EQ(forms::screen().pointerChanges(), pointerChanges + 2);  // the hourglass, then the default
  bool sawBusy = false;
  for (const WindowState& during : display->history("frmAddIn")) {
    // The history holds snapshots of the window at each repaint. Only those taken under the
    // hourglass say something about the busy state, so the others are skipped.
    if (!during.busy) continue;
    sawBusy = true;
    for (std::string_view pane : {"pic(0)", "pic(1)", "pic(2)"}) EXPECT_FALSE(during.control(pane)->enabled);
  }
  // Without this check the loop above would also pass if no busy snapshot had been recorded at
  // all.
  EXPECT_TRUE(sawBusy);  // the status line is repainted while the command runs
  EXPECT_EQ(forms::screen().MousePointer(), forms::vbDefault);
  for (std::string_view pane : {"pic(0)", "pic(1)", "pic(2)"}) EXPECT_TRUE(shown(pane).enabled);
  EXPECT_EQ(status(), "Alpha Complete.  Module:1, Headers:1, Footers:1");
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(MainWindow, WhileACommandRunsThePanesAreDisabledUnderTheHourglass) {
  std::vector<bool> enabled;
  // Starts at a value that is not the hourglass, so the test fails if Hide is never called.
  vb::Integer pointer = -1;
  // Runs in the middle of the command and records what holds at that moment. It replaces the
  // fixture's handler, so it has to hide the window itself.
  connect->onHide = [&] {
    pointer = forms::screen().MousePointer();
    for (std::string_view pane : {"pic(0)", "pic(1)", "pic(2)"}) enabled.push_back(frm->control(pane).Enabled());
    frm->Hide();
  };
  ASSERT_TRUE(click("E&xit"));
  EXPECT_EQ(pointer, forms::vbHourglass);
  EXPECT_EQ(enabled, std::vector<bool>(3, false));
  EXPECT_FALSE(window().shown);
  // E&xit only hides: the form stays loaded and keeps its state for the next show.
  EXPECT_TRUE(frm->loaded());
}

TEST_F(MainWindow, EveryButtonEndsItsBusyState) {
  ide->showCodePane(modules[0]);
  // Shows the options first, as most of the buttons lie out of reach in the narrow window.
  click("cmd(4)");
  // In an order in which each button can be reached: cmd(5) and cmd(7) lie on the error-routine
  // pane, and E&xit hides the window.
  for (std::string_view button :
       {"cmd(0)", "cmd(1)", "cmd(2)", "cmd(9)", "cmd(8)", "cmd(6)", "cmd(5)", "cmd(7)", "cmd(3)", "cmd(4)"}) {
    // After cmd(3) the window is hidden and has to come back before cmd(4) can be pressed. The
    // options are still shown then, since hiding does not unload.
    if (!window().shown) show();
    // The display's reason for ignoring a press goes into the message, to tell an unreachable
    // button from a failing command.
    ASSERT_TRUE(click(button)) << button << ": " << display->lastIgnored();
    EXPECT_EQ(forms::screen().MousePointer(), forms::vbDefault) << button;
    for (std::string_view pane : {"pic(0)", "pic(1)", "pic(2)"})
      EXPECT_TRUE(frm->control(pane).Enabled()) << button << " " << pane;
  }
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(MainWindow, AFailingExitIsReported) {
  // The error travels out of the automation call, through runCommand, and is caught at cmd_Click,
  // whose name ends the message.
  connect->onHide = [] { vb::raise(vb::err::ObjectNotSet); };
  ASSERT_TRUE(click("E&xit"));
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_TRUE(lastBox().ends_with("From: frmAddIn.cmd_Click")) << lastBox();
  // The fake raised before hiding anything, so the window has to be still there and usable.
  EXPECT_TRUE(window().shown);
  EXPECT_EQ(forms::screen().MousePointer(), forms::vbDefault);
  for (std::string_view pane : {"pic(0)", "pic(1)", "pic(2)"}) EXPECT_TRUE(shown(pane).enabled);
}

TEST_F(MainWindow, WithoutACodeWindowTheStatusLineSaysSo) {
  ASSERT_TRUE(click("&Quendrilax"));
  // Having no code window counts as an ordinary outcome: it is told on the status line, without an
  // error box.
  EXPECT_EQ(status(), "No active code window.");
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(MainWindow, AFailingCommandIsReportedAndEndsTheBusyState) {
  ide->showCodePane(modules[0]);
  ide->project.reset();  // the module's component cannot be found
  ASSERT_TRUE(click("&Quendrilax"));
  // An ASSERT, because the lines below read the last box and need one to exist.
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_TRUE(lastBox().starts_with("Error: 91\r")) << lastBox();
  EXPECT_EQ(display->messageBoxes()[0].title, "Error");
  EXPECT_EQ(display->messageBoxes()[0].style, 48);
  EXPECT_TRUE(lastBox().ends_with("\r\rFrom: frmAddIn.cmd_Click")) << lastBox();
  EXPECT_EQ(forms::screen().MousePointer(), forms::vbDefault);
  for (std::string_view pane : {"pic(0)", "pic(1)", "pic(2)"}) EXPECT_TRUE(shown(pane).enabled);
}

TEST_F(MainWindow, AFailingOptionsCommandClearsTheResizeGuard) {
  // Half of nearly 1e10 is about 5e9, well beyond 2147483647, so the computation raises error 6,
  // overflow, inside ShowOptions, while the resize guard is set.
  forms::screen().setSize(1e10f, 1e10f);  // the centring leaves 32 bits
  ASSERT_TRUE(click("cmd(4)"));
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_TRUE(lastBox().starts_with("Error: 6\r")) << lastBox();
  // The message also names the procedure the error passed through on its way to the handler, so
  // the place of the failure can be told from the place of the report.
  EXPECT_NE(lastBox().find("..frmAddIn.ShowOptions\r"), std::string::npos) << lastBox();
  forms::screen().setSize(ScreenWidth, ScreenHeight);
  ASSERT_TRUE(display->dragFrame("frmAddIn", 9000, 3000));
  expectGeometry(window(), Hidden);  // Form_Resize works again
  // A guard left set would make this press do nothing. The failed press did not count as a toggle
  // either: the options were still hidden, so this one shows them.
  ASSERT_TRUE(click("cmd(4)"));
  expectGeometry(window(), Shown);
}

TEST_F(MainWindow, AFrameDraggedToNothingSpringsBack) {
  for (const Geometry& state : {Hidden, Shown}) {
    // Two extremes: a size of nothing at all, and a width of 200 of which the frame takes 120.
    // Neither may stop the form from restoring its size.
    ASSERT_TRUE(display->dragFrame("frmAddIn", 0, 0));
    expectGeometry(window(), state);
    ASSERT_TRUE(display->dragFrame("frmAddIn", 200, 9000));
    expectGeometry(window(), state);
    click("cmd(4)");
  }
}

TEST_F(MainWindow, AFailingResizeIsReportedAndClearsTheGuard) {
  forms::screen().setSize(1e10f, 1e10f);
  ASSERT_TRUE(display->dragFrame("frmAddIn", 9000, 3000));
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_TRUE(lastBox().starts_with("Error: 6\r")) << lastBox();
  EXPECT_NE(lastBox().find("..frmAddIn.ShowOptions\r"), std::string::npos) << lastBox();
  // The same failure as from the button, but reached through the resize event, so another handler
  // reports it and has to clear the guard itself.
  EXPECT_TRUE(lastBox().ends_with("From: frmAddIn.Form_Resize")) << lastBox();
  forms::screen().setSize(ScreenWidth, ScreenHeight);
  ASSERT_TRUE(display->dragFrame("frmAddIn", 8000, 2000));
  expectGeometry(window(), Hidden);
  ASSERT_TRUE(click("cmd(4)"));
  expectGeometry(window(), Shown);
  // Still the one box from the first drag: the later drag and press raised nothing.
  EXPECT_EQ(display->messageBoxes().size(), 1u);
}

TEST_F(MainWindow, HeaderAndFooterCommandsWorkOnTheActiveModule) {
  ide->showCodePane(modules[1]);
  click("cmd(4)");
  ASSERT_TRUE(click("&Header"));
  // The header command also inserts the module header but no footer.
  EXPECT_EQ(status(), "Beta Complete.  Module:1, Headers:1, Footers:0");
  ASSERT_TRUE(click("&Footer"));
  // Zero for the other two: the footer command neither repeats nor replaces what the header
  // command put in.
  EXPECT_EQ(status(), "Beta Complete.  Module:0, Headers:0, Footers:1");
  const size_t lines = modules[1]->module->lines().size();
  // The Paste button lies on the error-routine pane, which has to be opened first.
  ASSERT_TRUE(click("cmd(6)"));
  ASSERT_TRUE(click("&Paste"));
  EXPECT_GT(modules[1]->module->lines().size(), lines);
  EXPECT_EQ(status(), "Error Handler Inserted.");
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(MainWindow, ThePaneCommands) {
  click("cmd(4)");
  ASSERT_TRUE(click("&Error Handler"));
  EXPECT_FALSE(shown("pic(1)").visible);
  EXPECT_TRUE(shown("pic(2)").visible);
  // The panes take turns in the same place, so switching between them moves nothing else in the
  // window.
  EXPECT_EQ(shown("pic(2)").left, shown("pic(1)").left);
  EXPECT_EQ(shown("pic(2)").top, shown("pic(1)").top);
  ASSERT_TRUE(click("Hea&ders && Footers"));
  EXPECT_TRUE(shown("pic(1)").visible);
  EXPECT_FALSE(shown("pic(2)").visible);
}

// Hiding the options hides the error-routine pane as well, which would otherwise lie over the
// button bar; shown again, the options show the templates pane, as after a load.
TEST_F(MainWindow, TheErrorRoutinePaneGoesWithTheOptions) {
  click("cmd(4)");
  ASSERT_TRUE(click("&Error Handler"));
  ASSERT_TRUE(click("<< &Options"));
  EXPECT_FALSE(shown("pic(1)").visible);
  EXPECT_FALSE(shown("pic(2)").visible);
  // The pane measures 7815 by 4215 and lies at 0, 0; left visible, it would cover the whole
  // hidden-state client area of 4095 by 975, buttons included.
  for (std::string_view button : {"cmd(2)", "cmd(3)", "cmd(4)"}) EXPECT_TRUE(frm->control(button).reachable());
  EXPECT_FALSE(click("&Paste"));
  ASSERT_TRUE(click("&Options >>"));
  EXPECT_TRUE(shown("pic(1)").visible);
  EXPECT_FALSE(shown("pic(2)").visible);
}

// The module list.

TEST_F(MainWindow, FocusRebuildsTheListAllSelected) {
  // Giving the window the focus fires Form_GotFocus, which fills the list.
  ASSERT_TRUE(display->focus("frmAddIn"));
  const std::vector<std::string> all{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  EXPECT_EQ(listed(true), all);
  click("cmd(4)");
  display->deselect("frmAddIn", "lst", {"Beta", "Gamma"});
  // The list is rebuilt from the project, so the two deselections made above do not survive.
  ASSERT_TRUE(display->focus("frmAddIn"));
  EXPECT_EQ(listed(true), all);
}

// No project open is an ordinary state of the IDE: the list empties, and no box comes up.
TEST_F(MainWindow, WithoutAProjectTheListEmptiesWithoutAnErrorBox) {
  ASSERT_TRUE(display->focus("frmAddIn"));
  // Makes sure there is something to empty, or the check below would prove nothing.
  ASSERT_EQ(listed().size(), ModuleNames.size());
  ide->project.reset();
  ASSERT_TRUE(display->focus("frmAddIn"));
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(MainWindow, TheMainCommandWorksOnTheSelectedEntriesInListOrder) {
  display->focus("frmAddIn");
  click("cmd(4)");
  display->deselect("frmAddIn", "lst", {"Beta", "Delta"});
  // Drops the history of the setup steps, so that only texts shown by the command are collected.
  display->clear();
  ASSERT_TRUE(click("&Quendrilax"));
  std::vector<std::string> started;
  for (const WindowState& during : display->history("frmAddIn")) {
    const std::string& text = during.control("lbl(6)")->text;
    // Several snapshots can carry the same text, so a text equal to the last one collected is
    // skipped; what remains is one entry per module, in the order of processing.
    if (text.starts_with("Working on ") && (started.empty() || started.back() != text)) started.push_back(text);
  }
  const std::vector<std::string> order{"Working on Alpha", "Working on Gamma", "Working on Epsilon"};
  EXPECT_EQ(started, order);
  // Each entry was deselected as soon as it was done, so after a full run none is left.
  EXPECT_TRUE(listed(true).empty());
  // Alpha, Gamma and Epsilon are entries 0, 2 and 4, so the even ones must have changed and the
  // odd ones not.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(changed(i), i % 2 == 0) << i;
}

TEST_F(MainWindow, AFailingEntryAndThoseAfterItKeepTheirSelection) {
  display->focus("frmAddIn");
  click("cmd(4)");
  modules[2]->module.reset();  // Gamma's code module is gone
  ASSERT_TRUE(click("&Quendrilax"));
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_TRUE(lastBox().starts_with("Error: 91\r")) << lastBox();
  const std::vector<std::string> left{"Gamma", "Delta", "Epsilon"};
  // Alpha and Beta were finished first, although the read-ahead covers Gamma too: the missing code
  // module stops the run only at Gamma's own turn. Pressing again would resume there.
  EXPECT_EQ(listed(true), left);
  EXPECT_TRUE(changed(1));
  // Delta was never reached. Gamma is not asked about, as changed() needs the code module that was
  // taken away.
  EXPECT_FALSE(changed(3));
}

TEST_F(MainWindow, RemoveTakesOutOfTheSelectedEntriesWhatTheMainCommandPutIn) {
  display->focus("frmAddIn");
  click("cmd(4)");
  ASSERT_TRUE(click("&Quendrilax"));
  // The main command has deselected every entry, so without this focus the removal would find
  // nothing to do.
  display->focus("frmAddIn");  // every entry selected again
  display->deselect("frmAddIn", "lst", {"Beta"});
  ASSERT_TRUE(click("Re&move"));
  // Removal restores the very lines a module had before, so only Beta, which was left out, still
  // differs.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(changed(i), i == 1) << i;
  EXPECT_TRUE(listed(true).empty());
  // The status line keeps the text of the last module processed, which is Epsilon.
  EXPECT_TRUE(status().starts_with("Epsilon Removed.  Module:1, Headers:")) << status();
}

TEST_F(MainWindow, WithTheOptionsHiddenOnlyTheActiveModuleIsProcessed) {
  display->focus("frmAddIn");  // every entry selected
  ide->showCodePane(modules[3]);
  // The options were never opened, so the command takes the active module, Delta, and passes over
  // the five selected entries.
  ASSERT_TRUE(click("&Quendrilax"));
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(changed(i), i == 3) << i;
  // The list is not touched either: the selection is intact for when the options are shown.
  EXPECT_EQ(listed(true).size(), 5u);
}

TEST_F(MainWindow, NoEntrySelectedDoesNothing) {
  display->focus("frmAddIn");
  click("cmd(4)");
  display->deselect("frmAddIn", "lst", {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"});
  ASSERT_TRUE(click("&Quendrilax"));
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(changed(i)) << i;
  EXPECT_TRUE(display->messageBoxes().empty());
  // The loop has no pass to make, so nothing is reported and the text from loading stays.
  EXPECT_EQ(status(), "Copyright (C) 2026 The Quendrilax Project");
}

// The templates over hiding, closing and loading again.

TEST_F(MainWindow, HidingAndShowingKeepsUnsavedEdits) {
  click("cmd(4)");
  display->type("frmAddIn", "txt(0)", "header edit");
  display->type("frmAddIn", "txt(1)", "footer edit");
  display->type("frmAddIn", "txt(2)", "module edit");
  click("cmd(6)");
  display->type("frmAddIn", "txt(3)", "routine edit");
  ASSERT_TRUE(click("E&xit"));
  EXPECT_FALSE(window().shown);
  // The last argument is returned when no value is stored, so getting it back proves that hiding
  // wrote nothing.
  EXPECT_EQ(win32::GetSetting("Quendrilax", "Settings", "Header", "none"), "none");  // nothing saved
  // The form is still loaded, so design() and Form_Load do not run again and the edited templates
  // stay as they are.
  show();
  EXPECT_TRUE(window().shown);
  EXPECT_EQ(frm->templates().txt(Templates::Header), "header edit");
  EXPECT_EQ(frm->templates().txt(Templates::ErrorHandler), "routine edit");
  EXPECT_EQ(shown("txt(2)").text, "module edit");
  EXPECT_TRUE(shown("pic(2)").visible);  // the pane states stay too
  EXPECT_EQ(shown("cmd(4)").text, "<< &Options");
}

TEST_F(MainWindow, ClosingSavesAndLoadingAgainRestores) {
  click("cmd(4)");
  // A tab, an apostrophe, quotes and line breaks at the end, to show that the store gives back
  // such characters unchanged.
  display->type("frmAddIn", "txt(0)", "\t' header\r\n\"quoted\"\r\n");
  display->type("frmAddIn", "txt(1)", "");
  click("cmd(6)");
  display->type("frmAddIn", "txt(3)", "routine edit");
  ASSERT_TRUE(display->close("frmAddIn"));
  EXPECT_FALSE(frm->loaded());
  EXPECT_EQ(win32::GetSetting("Quendrilax", "Settings", "Header"), "\t' header\r\n\"quoted\"\r\n");
  // The default differs from the expected text, so an empty value that was stored can be told from
  // a value that is absent.
  EXPECT_EQ(win32::GetSetting("Quendrilax", "Settings", "Footer", "none"), "");
  // A template that was not edited is stored as well, with its default text.
  EXPECT_EQ(win32::GetSetting("Quendrilax", "Settings", "Module"), Templates::defaultText(Templates::Module));

  show();
  EXPECT_EQ(shown("txt(0)").text, "\t' header\r\n\"quoted\"\r\n");
  EXPECT_EQ(shown("txt(1)").text, "");  // stored empty stays empty
  // The edit made above is gone: design() starts the templates from their defaults, and the
  // settings bring back the other three but not the error routine.
  EXPECT_EQ(shown("txt(3)").text, Templates::defaultText(Templates::ErrorHandler));
  // A load starts over: options hidden, templates pane current, copyright on the status line.
  expectGeometry(window(), Hidden);
  EXPECT_EQ(shown("cmd(4)").text, "&Options >>");
  EXPECT_FALSE(shown("pic(2)").visible);
  EXPECT_EQ(status(), "Copyright (C) 2026 The Quendrilax Project");
}

TEST_F(MainWindow, AFirstRunShowsTheDefaultTemplates) {
  // The fixture's settings store is new and empty, so loading leaves the defaults in place.
  for (int i : {Templates::Header, Templates::Footer, Templates::Module, Templates::ErrorHandler})
    EXPECT_EQ(shown("txt(" + std::to_string(i) + ")").text, Templates::defaultText(i));
}

TEST_F(MainWindow, AFailingSettingsStoreIsReportedByUnloadAndLoad) {
  // Overwrites the file behind the settings store with text that does not parse, so both saving
  // and loading fail from here on.
  tests::support::writeFile(platform.path() / "registry/HKEY_CURRENT_USER.hive", "not a hive\n");
  ASSERT_TRUE(display->close("frmAddIn"));
  EXPECT_FALSE(frm->loaded());  // the unload goes on
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_NE(lastBox().find("..frmAddIn.Settings\r"), std::string::npos) << lastBox();
  EXPECT_TRUE(lastBox().ends_with("From: frmAddIn.Form_Unload")) << lastBox();

  show();
  // The second box comes from the load, on top of the one from the unload.
  ASSERT_EQ(display->messageBoxes().size(), 2u);
  EXPECT_NE(lastBox().find("..frmAddIn.Settings\r"), std::string::npos) << lastBox();
  EXPECT_TRUE(lastBox().ends_with("From: frmAddIn.Form_Load")) << lastBox();
  // The steps before the settings ran; those after them did not.
  expectGeometry(window(), Hidden);
  EXPECT_EQ(shown("lbl(4)").text, UsageText());
  // Being topmost, the version in the caption and the status text all come after the settings in
  // Form_Load, so none of them may have happened.
  EXPECT_FALSE(window().topMost);
  EXPECT_EQ(window().caption.find("Version"), std::string::npos);
  EXPECT_EQ(status(), "");
}

// The About box.

TEST_F(MainWindow, AboutOpensTheOneBoxSizedToItsText) {
  click("cmd(4)");
  ASSERT_TRUE(click("&About"));
  const WindowState& about = display->window("frmAbout");
  const forms::Font font{"MS Sans Serif", 9.75f};
  const float noticeWidth = forms::TextWidth(font, MakersNotice());
  const float noticeHeight = forms::TextHeight(font, MakersNotice());
  const float copyrightHeight = forms::TextHeight(font, CopyrightNotice());
  // The expected sizes below are derived from the text, so these two checks pin the numbers down:
  // 22 lines and 2 lines of 240 each in this font.
  EXPECT_EQ(noticeHeight, 22 * 240);
  EXPECT_EQ(copyrightHeight, 2 * 240);
  EXPECT_EQ(about.scaleWidth, noticeWidth + 1440);
  // Both notices lie one above the other, with 360 twips for the margins.
  EXPECT_EQ(about.scaleHeight, noticeHeight + copyrightHeight + 360);
  EXPECT_EQ(about.caption, "Quendrilax Add-In");
  EXPECT_TRUE(about.topMost);
  const ControlState& ok = *about.control("cmd");
  EXPECT_EQ(ok.top, about.control("txt(1)")->top);
  // The button keeps a margin of 120 to the right edge, however wide the notice makes the box.
  EXPECT_EQ(ok.left + ok.width, about.scaleWidth - 120);
  EXPECT_EQ(about.control("txt(0)")->width, noticeWidth);
  EXPECT_EQ(about.control("txt(1)")->text, CopyrightNotice());
  EXPECT_EQ(display->get("frmAbout", "txt(0)", "FontSize").toDouble(), 9.75);
  EXPECT_EQ(display->get("frmAbout", "txt(1)", "FontSize").toDouble(), 9.75);

  frmAbout* first = &AboutBox();
  // The add-in window still takes this press although the About box is open, so the box does not
  // block it.
  ASSERT_TRUE(click("&About"));
  EXPECT_EQ(&AboutBox(), first);
  const std::vector<std::string> names = display->windowNames();
  // Pressing again shows the same object and opens no second window.
  EXPECT_EQ(std::count(names.begin(), names.end(), "frmAbout"), 1);

  ASSERT_TRUE(display->click("frmAbout", "OK"));
  // OK unloads the box instead of hiding it, so the display no longer knows it; the next press has
  // to load it afresh.
  EXPECT_FALSE(display->knows("frmAbout"));
  ASSERT_TRUE(click("&About"));
  EXPECT_TRUE(display->window("frmAbout").shown);
}

TEST_F(MainWindow, TheNoticesHaveTheirStructure) {
  auto lines = [](const std::string& text) {
    // Starts with one empty line, so a text with n line breaks gives n + 1 entries, and one that
    // ended in a break would give an empty last entry.
    std::vector<std::string> out{""};
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        out.emplace_back();
        // Skips the line feed, the second character of the pair.
        ++i;
      } else {
        out.back() += text[i];
      }
    }
    return out;
  };
  const auto notice = lines(MakersNotice());
  ASSERT_EQ(notice.size(), 22u);
  // These are line numbers counted from 1, hence the subtraction; the index used further down
  // counts from 0 and means the nineteenth line.
  for (size_t empty : {13u, 17u, 20u}) EXPECT_EQ(notice[empty - 1], "") << empty;
  EXPECT_EQ(notice[18], "quendrilax@example.org");
  EXPECT_EQ(lines(CopyrightNotice()).size(), 2u);
  // A closing line break would add an empty line and make the About box taller than its text.
  EXPECT_FALSE(MakersNotice().ends_with("\r\n"));
}

}  // namespace
}  // namespace quendrilax
