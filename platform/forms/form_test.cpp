/*
 * Drives a sample window through a headless display and checks which events run, what state the
 * window ends in and what the display has been told. The sample window builds the same controls at
 * each load, and its event handlers append a line to a log that the tests read and empty between
 * steps. Input goes in through the display, which passes it to the window and keeps the reason
 * when it is ignored; a wrong request raises an error instead. Sizes are in twips, 15 to a pixel,
 * so most expected numbers follow from the layout in design() and the size of the frame.
 */
#include "platform/forms/form.h"

#include <gtest/gtest.h>

#include "platform/forms/control_array.h"
#include "platform/forms/desktop.h"
#include "platform/forms/do_events.h"
#include "platform/forms/headless_display.h"
#include "platform/forms/screen.h"
#include "platform/forms/window_pos.h"
#include "tests/support/raised.h"

namespace forms {
namespace {

using tests::support::raisedBy;

// A window with a button bar at the bottom, a pane with a text box and a list, and a label.
class frmTest : public Form {
 public:
  frmTest() : Form("frmTest") {
    // Registered here rather than in design(), which would run the registration again at every
    // load.
    onClick("cmd", [this](vb::Integer index) {
      log.push_back("cmd_Click " + std::to_string(index));
      if (whileClicking) whileClicking();
    });
  }

  // These accessors are bound to the form and a control name, and have no control behind them
  // until design() adds one at load.
  ControlArray<PictureBox> pic{*this, "pic"};
  ControlArray<CommandButton> cmd{*this, "cmd"};
  SingleControl<ListBox> lst{*this, "lst"};
  SingleControl<TextBox> txt{*this, "txt"};
  SingleControl<Label> lbl{*this, "lbl"};
  std::vector<std::string> log;
  // Copied into Cancel by Form_Unload: nonzero keeps the window loaded, 0 lets it go.
  vb::Integer cancelUnload = 0;
  // Runs inside the click handler after the click is logged, so whatever a test puts here happens
  // while the window is busy.
  std::function<void()> whileClicking;
  std::string boundText = "bound";

 protected:
  void design() override {
    setCaption("Test");
    // The style comes before the size because the client area is what the frame leaves over: a
    // sizable frame takes 120 x 405 of the outer 4920 x 3405.
    setBorderStyle(BorderStyle::Sizable);
    Move(0, 0, 4800 + 120, 3000 + 405);  // client 4800 x 3000
    PictureBox& bar = pic.add(0);
    // Only the height of 600 survives the alignment below: the bar takes the client width of 4800
    // and moves to top 3000 - 600 = 2400.
    bar.Move(0, 2000, 100, 600);
    bar.setAlign(Align::Bottom);
    cmd.add(0, &bar).Move(120, 120, 1215, 375);
    cmd(0).setCaption("&Go");
    cmd.add(1, &bar).Move(1440, 120, 1215, 375);
    cmd(1).setCaption("&Stop");
    cmd.add(2, &bar).Move(6000, 120, 1215, 375);  // beyond the right edge
    cmd(2).setCaption("&Far");
    // Created after the bar, so it lies above it where the two overlap. Here they don't: the pane
    // ends at 2000 and the bar starts at 2400.
    PictureBox& pane = pic.add(1);
    pane.Move(0, 0, 4800, 2000);
    pane.setBorderStyle(0);
    txt.add(&pane).Move(120, 120, 2000, 600);
    lst.add(&pane).Move(2400, 120, 1800, 1200);
    lst->setMultiSelect(2);
    for (const char* item : {"Module1", "Form1", "Class1"}) lst->AddItem(item);
    // Placed in the gap between the pane and the bar. With AutoSize on, the size of the text
    // replaces the 100 x 100.
    lbl.add().Move(120, 2100, 100, 100);
    lbl->setAutoSize(true);
  }
  void Form_Load() override { log.push_back("Form_Load"); }
  void Form_Unload(vb::Integer& Cancel) override {
    log.push_back("Form_Unload");
    Cancel = cancelUnload;
  }
  void Form_Resize() override { log.push_back("Form_Resize"); }
  void Form_GotFocus() override { log.push_back("Form_GotFocus"); }
};

class FormTest : public ::testing::Test {
 protected:
  // A test that sets cancelUnload has to put it back to 0 before it ends, or this unload is
  // cancelled too.
  void TearDown() override { form->Unload(); }
  // Emptying the log makes each check cover only the events since the last one; an empty result
  // means that no handler has logged anything.
  std::string takeLog() {
    std::string all;
    for (const std::string& entry : form->log) all += entry + ";";
    form->log.clear();
    return all;
  }
  // Reads the display's copy, not the form's control, so a check through it also covers the notice
  // that carried the change. The control must exist there, as the result is dereferenced.
  const ControlState& shown(std::string_view control) { return *display->window("frmTest").control(control); }

  // The order matters: the desktop is built on the display, and the form, declared last, is
  // destroyed first, while its desktop still exists.
  std::shared_ptr<HeadlessDisplay> display = std::make_shared<HeadlessDisplay>();
  Desktop desktop{vb::Variant(display)};  // its screen is 1024 x 768 pixels
  std::shared_ptr<frmTest> form = std::make_shared<frmTest>();
};

TEST_F(FormTest, LoadShowHideUnload) {
  form->Load();
  // Loading a loaded form does nothing, hence the single Form_Load below.
  form->Load();
  EXPECT_EQ(takeLog(), "Form_Load;");
  EXPECT_FALSE(display->knows("frmTest"));  // loaded, never shown

  form->Show();
  EXPECT_EQ(takeLog(), "Form_Resize;");  // its first appearance
  EXPECT_TRUE(display->window("frmTest").shown);
  EXPECT_EQ(display->window("frmTest").caption, "Test");

  form->Hide();
  EXPECT_TRUE(display->knows("frmTest"));
  EXPECT_FALSE(display->window("frmTest").shown);
  form->Show();
  EXPECT_EQ(takeLog(), "");  // showing again is no new appearance

  form->cancelUnload = -1;
  EXPECT_FALSE(form->Unload());
  EXPECT_TRUE(form->loaded());
  form->cancelUnload = 0;
  EXPECT_TRUE(form->Unload());
  EXPECT_EQ(takeLog(), "Form_Unload;Form_Unload;");
  EXPECT_FALSE(display->knows("frmTest"));
  EXPECT_TRUE(form->controls().empty());
  // With the controls destroyed, using lst raises 91, VB's error for an object variable that is
  // not set.
  EXPECT_EQ(raisedBy([&] { form->lst(); }).number, 91);
}

TEST_F(FormTest, LoadingAgainStartsFromTheDesign) {
  form->Show();
  form->cmd(0).setCaption("changed");
  form->lst->Clear();
  form->setCaption("changed");
  form->Unload();
  form->Show();
  EXPECT_EQ(form->cmd(0).Caption(), "&Go");
  EXPECT_EQ(form->lst->ListCount(), 3);
  EXPECT_EQ(form->Caption(), "Test");
}

TEST_F(FormTest, ResizeOnlyWhenAShownWindowChangesSize) {
  form->Load();
  form->Move(10, 10, 6000, 4000);  // not shown yet: built unseen
  form->Show();
  // Drops Form_Load and the Form_Resize of the first appearance, which would hide what the moves
  // below cause.
  takeLog();
  // An omitted width and height keep their values, so this changes the place alone, and the next
  // call changes nothing.
  form->Move(20, 30);
  form->Move(20, 30, 6000, 4000);
  EXPECT_EQ(takeLog(), "");
  form->setWidth(5000);
  // Place and height change together, yet this gives one event; the other comes from setWidth.
  form->Move(0, 0, 5000, 3000);
  EXPECT_EQ(takeLog(), "Form_Resize;Form_Resize;");
}

TEST_F(FormTest, OuterAndClientSizeAndTheBottomAlignedBar) {
  form->Show();
  EXPECT_EQ(form->ScaleWidth(), 4800);
  EXPECT_EQ(form->ScaleHeight(), 3000);
  // The client area becomes 6880 x 4595, so the bar must follow to top 4595 - 600 = 3995.
  form->Move(0, 0, 7000, 5000);
  const PictureBox& bar = form->pic(0);
  EXPECT_EQ(bar.Left(), 0);
  EXPECT_EQ(bar.Width(), 7000 - 120);
  EXPECT_EQ(bar.Top(), 5000 - 405 - 600);
  EXPECT_EQ(bar.Height(), 600);
  EXPECT_EQ(shown("pic(0)").width, 6880);
  // Without a frame the same outer size leaves a client area of 7000, and the bar is aligned again
  // with no call to Move.
  form->setBorderStyle(BorderStyle::None);
  EXPECT_EQ(form->ScaleWidth(), 7000);
  EXPECT_EQ(form->pic(0).Width(), 7000);
}

TEST_F(FormTest, LabelsSizeThemselvesToTheirCaption) {
  form->Load();
  Label& l = form->lbl();
  // A lone carriage return breaks the line: the width is that of the wider line and the height is
  // two lines of 195.
  l.setCaption("Usage:\rLegend:");
  EXPECT_EQ(l.Width(), 585);
  EXPECT_EQ(l.Height(), 390);
  l.setCaption("&&");  // one ampersand drawn
  EXPECT_EQ(l.Width(), 8 * 15);
  l.setFont(Font{"MS Sans Serif", 9.75f});
  EXPECT_EQ(l.Height(), 240);
  // From here the label keeps the size it has, so the longer caption leaves the height at one line
  // of 240.
  l.setAutoSize(false);
  l.setCaption("a much longer caption than before");
  EXPECT_EQ(l.Height(), 240);
}

TEST_F(FormTest, TextWidthAndHeightUseTheWindowsFont) {
  form->Load();
  EXPECT_EQ(form->TextWidth("Usage:"), 510);
  form->setFont(Font{"MS Sans Serif", 9.75f});
  EXPECT_EQ(form->TextWidth("Usage:"), 630);
  // The carriage return and line feed count as one break: two lines of 240, not three.
  EXPECT_EQ(form->TextHeight("a\r\nb"), 480);
}

TEST_F(FormTest, ControlArraysAndLists) {
  form->Load();
  EXPECT_EQ(raisedBy([&] { form->cmd(7); }).number, 340);
  // Index 0 was taken in design(), and a second element with the same index is refused.
  EXPECT_EQ(raisedBy([&] { form->cmd.add(0); }).number, 5);  // no second cmd(0)
  ListBox& l = form->lst();
  EXPECT_EQ(l.NewIndex(), 2);
  l.setSelected(0, true);
  l.setSelected(2, true);  // extended selection keeps the others
  EXPECT_TRUE(l.Selected(0));
  EXPECT_FALSE(l.Selected(1));
  EXPECT_TRUE(l.Selected(2));
  EXPECT_EQ(l.List(1), "Form1");
  // The entries run from 0 to 2, so these are the nearest indexes outside on either side.
  for (const vb::Integer bad : {vb::Integer{-1}, vb::Integer{3}}) {
    EXPECT_EQ(raisedBy([&] { l.List(bad); }).number, 381);
    EXPECT_EQ(raisedBy([&] { l.Selected(bad); }).number, 381);
  }
  l.setMultiSelect(0);
  l.setSelected(1, true);  // a single selection replaces the old one
  EXPECT_FALSE(l.Selected(0));
  EXPECT_TRUE(l.Selected(1));
  l.Clear();
  EXPECT_EQ(l.ListCount(), 0);
  EXPECT_EQ(l.NewIndex(), -1);
}

TEST_F(FormTest, ABoundTextBoxEditsItsString) {
  form->Load();
  // The box then reads and writes the string itself, so a change made from outside shows at the
  // next Text() without any call to the box. The string must outlive the binding.
  form->txt->bindText(form->boundText);
  EXPECT_EQ(form->txt->Text(), "bound");
  form->txt->setText("edited");
  EXPECT_EQ(form->boundText, "edited");
  form->boundText = "from outside";
  EXPECT_EQ(form->txt->Text(), "from outside");
}

TEST_F(FormTest, ClicksReachTheArraysHandlerWithTheIndex) {
  form->Show();
  takeLog();
  // Four ways to name a button: name with index, caption as written, caption without its
  // ampersand, and the name in another case.
  for (std::string_view control : {"cmd(1)", "&Go", "Stop", "CMD(0)"}) EXPECT_TRUE(display->click("frmTest", control));
  EXPECT_EQ(takeLog(), "cmd_Click 1;cmd_Click 0;cmd_Click 1;cmd_Click 0;");
  EXPECT_TRUE(display->click("frmTest", "lst"));  // no handler: nothing happens
  EXPECT_EQ(takeLog(), "");
}

TEST_F(FormTest, InputThatIsIgnored) {
  form->Show();
  takeLog();
  // Disabling the container is enough to stop its buttons, and the reason still names the button
  // that was clicked.
  form->pic(0).setEnabled(false);
  EXPECT_FALSE(display->click("frmTest", "cmd(0)"));
  EXPECT_EQ(display->lastIgnored(), "cmd(0) is disabled");
  form->pic(0).setEnabled(true);
  // The button starts at 6000 while the bar ends at 4800, so no part of it shows.
  EXPECT_FALSE(display->click("frmTest", "cmd(2)"));
  EXPECT_EQ(display->lastIgnored(), "cmd(2) is out of sight");
  form->pic(1).setVisible(false);
  EXPECT_FALSE(display->type("frmTest", "txt", "x"));
  EXPECT_EQ(display->lastIgnored(), "txt is out of sight");
  form->pic(1).setVisible(true);
  form->txt->setLocked(true);
  EXPECT_FALSE(display->type("frmTest", "txt", "x"));
  EXPECT_EQ(display->lastIgnored(), "txt is locked");
  EXPECT_EQ(takeLog(), "");
}

// A click reaches only what is drawn: a control created later covers an earlier one (and what
// that one holds), a label covers none of them, and a part that shows is enough.
TEST_F(FormTest, ACoveredControlTakesNoInput) {
  form->Show();
  takeLog();
  form->pic(1).Move(0, 0, 4800, 3000);  // over the whole bar
  EXPECT_FALSE(display->click("frmTest", "&Go"));
  EXPECT_EQ(display->lastIgnored(), "cmd(0) is covered by pic(1)");
  EXPECT_FALSE(form->cmd(1).reachable());
  // Leaving borders aside, the button spans 2400 + 120 = 2520 to 2895, so the strip below 2700
  // still shows and takes the click.
  form->pic(1).Move(0, 0, 4800, 2700);  // over the bar's upper half
  EXPECT_TRUE(display->click("frmTest", "&Go"));
  // Puts the pane back above the bar, so that the label is the only thing lying over the buttons.
  form->pic(1).Move(0, 0, 4800, 2000);
  form->lbl->setAutoSize(false);
  form->lbl->Move(0, 2400, 4800, 600);
  EXPECT_TRUE(display->click("frmTest", "&Stop"));
  EXPECT_EQ(takeLog(), "cmd_Click 0;cmd_Click 1;");
}

TEST_F(FormTest, BadInputIsAnErrorThatSaysWhatWasWrong) {
  form->Show();
  // These requests cannot be carried out as worded, so they raise error 5 instead of returning
  // false as ignored input does.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { display->click("frmTest", "cmd(9)"); }, "frmTest has no control \"cmd(9)\""},
      {[&] { display->click("frmTest", "cmd"); }, "frmTest has 3 controls named \"cmd\"; give an index such as cmd(0)"},
      {[&] { display->type("frmTest", "cmd(0)", "x"); }, "cmd(0) is not a text box"},
      {[&] { display->select("frmTest", "lst", {"Module9"}); }, "lst has no entry \"Module9\""},
      {[&] { display->click("frmOther", "cmd(0)"); }, "No window \"frmOther\" is shown"},
  };
  for (const auto& [input, why] : cases) {
    try {
      input();
      // Reached only when the input raised nothing; it records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << why;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 5);
      EXPECT_EQ(e.description(), why);
    }
  }
  form->Hide();
  EXPECT_EQ(raisedBy([&] { display->click("frmTest", "cmd(0)"); }).number, 5);  // "frmTest is not shown"
}

TEST_F(FormTest, ABusyWindowRefusesInput) {
  form->Show();
  std::string refusal;
  form->whileClicking = [&] {
    // Posted input runs when DoEvents is called, here in the middle of the click on cmd(0). The
    // error is caught inside the posted function so that it does not travel out through the
    // handler.
    display->post([&] {
      try {
        display->click("frmTest", "cmd(1)");
      } catch (const vb::Error& e) {
        refusal = e.description();
      }
    });
    DoEvents();
  };
  EXPECT_TRUE(display->click("frmTest", "cmd(0)"));
  EXPECT_EQ(refusal, "frmTest is busy");
  // The last entry is still the outer click, so the refused one never reached the handler of
  // cmd(1).
  EXPECT_EQ(form->log.back(), "cmd_Click 0");
  EXPECT_FALSE(display->window("frmTest").busy);
}

TEST_F(FormTest, TypingSelectingAndFocus) {
  form->Show();
  EXPECT_TRUE(display->type("frmTest", "txt", "line 1\r\nline 2"));
  EXPECT_EQ(form->txt->Text(), "line 1\r\nline 2");
  EXPECT_EQ(shown("txt").text, "line 1\r\nline 2");
  // The list has extended selection, so both entries end up selected, and deselecting one leaves
  // the other alone.
  EXPECT_TRUE(display->select("frmTest", "lst", {"Class1", "Module1"}));
  EXPECT_TRUE(display->deselect("frmTest", "lst", {"Class1"}));
  const std::vector<ListItemState> items{{"Module1", true}, {"Form1", false}, {"Class1", false}};
  EXPECT_EQ(shown("lst").items, items);
  takeLog();
  EXPECT_TRUE(display->focus("frmTest"));
  EXPECT_EQ(takeLog(), "Form_GotFocus;");
}

TEST_F(FormTest, TheFrameAndTheCaptionBar) {
  form->Show();
  takeLog();
  EXPECT_TRUE(display->dragFrame("frmTest", 6000, 4500));
  EXPECT_EQ(takeLog(), "Form_Resize;");
  EXPECT_EQ(display->window("frmTest").width, 6000);
  EXPECT_TRUE(display->dragCaption("frmTest", 300, 450));
  EXPECT_EQ(takeLog(), "");
  EXPECT_EQ(display->window("frmTest").left, 300);
  EXPECT_EQ(display->window("frmTest").height, 4500);

  form->setBorderStyle(BorderStyle::FixedDialog);
  EXPECT_FALSE(display->dragFrame("frmTest", 100, 100));
  EXPECT_EQ(display->lastIgnored(), "frmTest has a fixed size");

  form->cancelUnload = 1;
  // The result is true although the window stays: the input was taken and Form_Unload ran, and it
  // was the handler that cancelled.
  EXPECT_TRUE(display->close("frmTest"));
  EXPECT_TRUE(form->loaded());
  form->cancelUnload = 0;
  EXPECT_TRUE(display->close("frmTest"));
  EXPECT_FALSE(form->loaded());
  EXPECT_FALSE(display->knows("frmTest"));
}

TEST_F(FormTest, AWindowIsNeverSmallerThanItsFrame) {
  form->Show();
  struct Case {
    BorderStyle style;
    float width, height, outerWidth, outerHeight;
  };
  // Width and height are limited separately: -500 x 2000 becomes 120 x 2000. The third case, just
  // above the frame's 120 x 405, is kept as it is.
  const Case cases[] = {
      {BorderStyle::Sizable, 100, 100, 120, 405},
      {BorderStyle::Sizable, -500, 2000, 120, 2000},
      {BorderStyle::Sizable, 130, 406, 130, 406},
      {BorderStyle::SizableToolWindow, 0, 0, 120, 345},
      {BorderStyle::None, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The style must be set first, since the smallest size depends on its frame.
    form->setBorderStyle(c.style);
    form->Move(0, 0, c.width, c.height);
    EXPECT_EQ(form->Width(), c.outerWidth) << c.width;
    EXPECT_EQ(form->Height(), c.outerHeight) << c.height;
    EXPECT_EQ(form->Width() - form->ScaleWidth(), frameSize(c.style).width);
    EXPECT_EQ(form->Height() - form->ScaleHeight(), frameSize(c.style).height);
  }
  form->setBorderStyle(BorderStyle::Sizable);
  // Back to a size above the smallest, so that the drag to 0 x 0 is a real change and gives a
  // Resize. It ends at 120 wide with a client width of 0.
  form->Move(0, 0, 4920, 3405);
  takeLog();
  EXPECT_TRUE(display->dragFrame("frmTest", 0, 0));
  EXPECT_EQ(takeLog(), "Form_Resize;");
  EXPECT_EQ(display->window("frmTest").scaleWidth, 0);
  EXPECT_EQ(display->window("frmTest").width, 120);
}

TEST_F(FormTest, AFrameIsDraggedNoLargerThanTheScreenWithTheFrameAroundIt) {
  form->Show();
  const FrameSize frame = frameSize(BorderStyle::Sizable);
  // The limit is a client area as large as the screen: 15360 + 120 = 15480 wide and 11520 + 405 =
  // 11925 high. In the second case only the width is over it, so the height stays 3000.
  const struct {
    float width, height, outerWidth, outerHeight;
  } cases[] = {
      {1e30f, 1e30f, screen().Width() + frame.width, screen().Height() + frame.height},
      {1e9f, 3000, screen().Width() + frame.width, 3000},
      {screen().Width(), screen().Height(), screen().Width(), screen().Height()},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(display->dragFrame("frmTest", c.width, c.height));
    EXPECT_EQ(form->Width(), c.outerWidth) << c.width;
    EXPECT_EQ(form->Height(), c.outerHeight) << c.height;
  }
}

TEST_F(FormTest, PropertiesByName) {
  form->Show();
  form->lst->setSelected(0, true);
  form->lst->setSelected(2, true);
  // An empty reference means the window itself.
  const std::tuple<std::string, std::string, vb::Variant> cases[] = {
      {"", "Caption", vb::Variant("Test")},
      {"", "ScaleWidth", vb::Variant(4800.0)},
      {"cmd(1)", "Caption", vb::Variant("&Stop")},
      {"lst", "ListCount", vb::Variant(vb::Integer{3})},
      {"lst", "SelCount", vb::Variant(vb::Integer{2})},
      {"pic(1)", "Visible", vb::Variant::boolean(true)},
      {"txt", "Locked", vb::Variant::boolean(false)},
  };
  for (const auto& [control, property, value] : cases)
    EXPECT_EQ(display->get("frmTest", control, property), value) << property;
  // A button has no Text, which raises 438, VB's error for a property that the object does not
  // support.
  EXPECT_EQ(raisedBy([&] { display->get("frmTest", "cmd(1)", "Text"); }).number, 438);
}

TEST_F(FormTest, ChangesReachTheDisplayOncePerEventOrAtRefresh) {
  form->Show();
  display->clear();
  form->whileClicking = [&] {
    form->cmd(0).setCaption("one");
    form->cmd(1).setCaption("two");
  };
  display->click("frmTest", "cmd(0)");
  // Two controls changed within one event, but the display is told once, when the event has ended.
  ASSERT_EQ(display->history("frmTest").size(), 1u);
  EXPECT_EQ(display->history("frmTest")[0].control("cmd(1)")->text, "two");

  display->clear();
  form->whileClicking = [&] {
    form->lbl->setCaption("working");
    // Refresh sends the pending change at once, while the window is still busy, so this click
    // gives two notices instead of one.
    form->lbl->Refresh();
    form->lbl->setCaption("done");
  };
  display->click("frmTest", "cmd(0)");
  ASSERT_EQ(display->history("frmTest").size(), 2u);
  EXPECT_EQ(display->history("frmTest")[0].control("lbl")->text, "working");
  EXPECT_TRUE(display->history("frmTest")[0].busy);
  EXPECT_EQ(display->history("frmTest")[1].control("lbl")->text, "done");
}

TEST_F(FormTest, TheTopMostBand) {
  form->Show();
  form->Move(300, 450, 6000, 4500);
  for (int twice = 0; twice < 2; ++twice) {
    // The flags make the call ignore the zeros for place and size. The second round checks that a
    // window already in the band is accepted as well.
    EXPECT_NE(SetWindowPos(form->hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE), 0);
    EXPECT_TRUE(form->topMost());
    EXPECT_EQ(form->Left(), 300);
    EXPECT_EQ(form->Top(), 450);
    EXPECT_EQ(form->Width(), 6000);
    EXPECT_EQ(form->Height(), 4500);
  }
  EXPECT_TRUE(display->window("frmTest").topMost);
  // With no flags the numbers count, and they are pixels: 10 becomes a left of 150 twips, and 400
  // a width of 6000.
  EXPECT_NE(SetWindowPos(form->hWnd(), HWND_NOTOPMOST, 10, 20, 400, 300, 0), 0);
  EXPECT_FALSE(form->topMost());
  EXPECT_EQ(form->Left(), 150);
  EXPECT_EQ(form->Width(), 6000);
  // Kept from before the unload, because hWnd() is 0 afterwards.
  const int32_t gone = form->hWnd();
  form->Unload();
  EXPECT_EQ(SetWindowPos(gone, HWND_TOPMOST, 0, 0, 0, 0, 3), 0);
}

TEST_F(FormTest, TheStartUpPositionAppliesAtFirstShowUnlessPlaced) {
  form->Load();
  // The Move to 0, 0 in design() has already run at this point and does not stop the centring.
  form->setStartUpPosition(StartUpPosition::CenterScreen);
  form->setWidth(6000);  // a new size is no new place
  form->Show();
  EXPECT_EQ(form->Left(), (1024 * 15 - 6000) / 2.0f);
  EXPECT_EQ(form->Top(), (768 * 15 - 3405) / 2.0f);
  form->Unload();
  form->Load();
  form->setStartUpPosition(StartUpPosition::CenterScreen);
  // An explicit place after loading wins over the start-up position.
  form->Move(30, 45);
  form->Show();
  EXPECT_EQ(form->Left(), 30);
  EXPECT_EQ(form->Top(), 45);
  // Taller and wider than the screen: centred, but with its caption bar on the screen.
  form->Unload();
  form->Load();
  form->setStartUpPosition(StartUpPosition::CenterScreen);
  // Centring a height of 13520 on a screen of 11520 would give a top of -1000; the top is held at
  // 0, while the left may go negative.
  form->setHeight(768 * 15 + 2000);
  form->setWidth(1024 * 15 + 2000);
  form->Show();
  EXPECT_EQ(form->Left(), -1000);
  EXPECT_EQ(form->Top(), 0);
}

// A form that a static holds outlives the desktop of main(): the desktop takes its window
// with it, and the form, destroyed later, leaves the desktop alone.
TEST(Desktop, AWindowLoadedWhenItsDesktopEndsGoesWithIt) {
  // Declared outside the block so that it outlives the desktop it is first loaded on.
  const auto form = std::make_shared<frmTest>();
  int32_t first = 0;
  {
    const auto display = std::make_shared<HeadlessDisplay>();
    Desktop desktop{vb::Variant(display)};
    form->Show();
    first = form->hWnd();
    EXPECT_EQ(Form::fromHandle(first), form.get());
    // Cleared so that an empty log after the block shows that the desktop's end ran no handler.
    form->log.clear();
  }
  EXPECT_FALSE(form->loaded());
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->hWnd(), 0);
  EXPECT_TRUE(form->controls().empty());
  EXPECT_TRUE(form->log.empty());  // no Form_Unload: the program is ending

  const auto display = std::make_shared<HeadlessDisplay>();
  Desktop next{vb::Variant(display)};
  // The old handle means nothing on the new desktop, but the form itself can be loaded and shown
  // there again.
  EXPECT_EQ(Form::fromHandle(first), nullptr);
  form->Show();
  EXPECT_TRUE(display->window("frmTest").shown);
  EXPECT_EQ(Form::fromHandle(form->hWnd()), form.get());
}

// A test's desktop is current over main()'s until it ends; a window unloads from the desktop
// it was loaded on, whichever is current.
TEST(Desktop, AWindowBelongsToTheDesktopItWasLoadedOn) {
  const auto form = std::make_shared<frmTest>();
  Desktop outer;
  form->Load();
  const int32_t handle = form->hWnd();
  {
    Desktop inner;
    // A size unlike the default, so that the check after the block can tell which desktop's screen
    // is current.
    inner.screen().setSize(1500, 1500);
    // Handles are looked up on the current desktop only, and the form was loaded on the outer one.
    EXPECT_EQ(Form::fromHandle(handle), nullptr);
    form->Unload();
  }
  EXPECT_EQ(screen().Width(), 1024 * 15);
  // The outer desktop is current again, so this shows that the unload took the window off it even
  // though the inner one was current then.
  EXPECT_EQ(Form::fromHandle(handle), nullptr);
}

}  // namespace
}  // namespace forms
