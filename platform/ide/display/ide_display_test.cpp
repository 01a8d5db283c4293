/*
 * Tests the display from both sides: with fake windows that call it directly, and with a real form
 * whose notices pass through a spy. The first group covers the stored states, the stacking order,
 * message boxes and a window behind a channel whose program ends. The second changes a form step
 * by step and compares what the display holds with a description of the whole window, so a change
 * lost or misapplied in a small notice shows up. Both fixtures print to a string stream and give
 * no Enter source, so message boxes do not wait.
 */
#include "platform/ide/display/ide_display.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/automation/channel.h"
#include "platform/forms/control_array.h"
#include "platform/forms/desktop.h"
#include "platform/forms/display_members.h"
#include "platform/forms/form.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/display/window_picture.h"

namespace ide {
namespace {

using automation::Args;
using automation::CallKind;

// A window as its program shows it to the display: it describes itself and takes input,
// refusing what refusals names.
class FakeWindow : public automation::Dispatch<FakeWindow> {
 public:
  static const automation::MemberTable<FakeWindow>& members() {
    static const automation::MemberTable<FakeWindow> table{
        {"Name", CallKind::PropertyGet, [](FakeWindow& w, Args&) { return vb::Variant(w.state.name); }},
        {"Describe", CallKind::Method,
         [](FakeWindow& w, Args&) {
           // Counted, so that a test can tell whether the display had to call back.
           ++w.describes;
           return vb::Variant(forms::describe(w.state));
         }},
        {"Click", CallKind::Method,
         [](FakeWindow& w, Args& a) {
           const std::string control = automation::arg(a, 0).toString();
           w.clicked.push_back(control);
           // Runs before the answer is given, so what it shows arrives while the display is still
           // waiting in input.
           if (w.onClick) w.onClick();
           // A control without an entry in refusals gets an empty text, which means the click was
           // taken.
           return vb::Variant(w.refusals[control]);
         }},
        {"Property", CallKind::Method,
         [](FakeWindow&, Args& a) {
           // Echoes both arguments, which shows that they arrive and in which order.
           return vb::Variant(automation::arg(a, 0).toString() + "." + automation::arg(a, 1).toString());
         }},
    };
    return table;
  }

  // The window counts as shown from the start, since the tests announce it without a separate
  // Show.
  explicit FakeWindow(std::string name, bool topMost = false) {
    state.name = std::move(name);
    state.caption = "Caption of " + state.name;
    state.shown = true;
    state.topMost = topMost;
  }

  forms::WindowState state;
  std::map<std::string, std::string> refusals;
  std::vector<std::string> clicked;
  std::function<void()> onClick;
  int describes = 0;
};

// Holds one display and helpers to announce fake windows and list them in stacking order.
class IdeDisplayTest : public ::testing::Test {
 protected:
  // Sends no description, so the display calls Describe. The returned pointer lets a test change
  // the state afterwards; the display learns of that with the next notice.
  std::shared_ptr<FakeWindow> show(std::string name, bool topMost = false) {
    auto window = std::make_shared<FakeWindow>(std::move(name), topMost);
    display.WindowShown(vb::Variant(window));
    return window;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    // A hidden window stays in the list and is marked, so a test can tell hiding from unloading.
    for (const auto& w : display.windows()) all.push_back(w.name + (w.shown ? "" : " (hidden)"));
    return all;
  }

  automation::Apartment apartment;  // for the channel of the program that ends
  std::ostringstream out;
  IdeDisplay display{out, nullptr};
};

TEST_F(IdeDisplayTest, KeepsWhatEachWindowLastShowedUntilItIsUnloaded) {
  const auto main = show("frmAddIn");
  const auto about = show("frmAbout");
  // Changing the state alone tells the display nothing; the notice on the next line makes it ask
  // again.
  main->state.caption = "Changed";
  display.WindowChanged(vb::Variant(main));
  // The other case of the letters checks that names are compared without regard to it.
  EXPECT_EQ(display.window("FRMADDIN").caption, "Changed");

  about->state.shown = false;
  display.WindowHidden(vb::Variant(about));
  EXPECT_EQ(names(), (std::vector<std::string>{"frmAddIn", "frmAbout (hidden)"}));

  display.WindowUnloaded(vb::Variant(about));
  EXPECT_EQ(names(), std::vector<std::string>{"frmAddIn"});
  EXPECT_THROW(display.window("frmAbout"), Failure);
}

// As a window's program calls the display: the notice with the description saves the call back.
TEST_F(IdeDisplayTest, AWindowThatSendsItsDescriptionIsNotAskedForIt) {
  const auto main = show("frmAddIn");
  // The one question comes from show, which sends no description; the count must stay at 1 from
  // here on.
  EXPECT_EQ(main->describes, 1);
  main->state.caption = "Changed";
  for (const std::string_view notice : {"WindowChanged", "WindowShown", "WindowHidden"}) {
    Args args{vb::Variant(main), vb::Variant(forms::describe(main->state))};
    // Goes through the member table by name, as a call from another program would, with the
    // description as second argument.
    display.invoke(notice, CallKind::Method, args);
  }
  EXPECT_EQ(display.window("frmAddIn").caption, "Changed");
  EXPECT_EQ(main->describes, 1);
}

TEST_F(IdeDisplayTest, TopMostWindowsLieAboveAndAWindowThatTakesInputComesToTheTop) {
  // Shown first and so lowest in the display's own list, yet listed last because it is top-most.
  const auto a = show("A", true);
  const auto b = show("B");
  const auto c = show("C");
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));

  // The click raises B above C, but not above the top-most A.
  EXPECT_EQ(display.input("b", "Click", {vb::Variant("cmd")}), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));

  // A refused click must leave the order alone, so C stays below B although it was the one
  // addressed.
  c->refusals["cmd"] = "cmd is disabled";
  EXPECT_EQ(display.input("C", "Click", {vb::Variant("cmd")}), "cmd is disabled");
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));
  // The click did reach the window: the refusal is the window's answer, not the display's.
  EXPECT_EQ(c->clicked, std::vector<std::string>{"cmd"});

  // Showing a window that is already open raises it and adds no second entry.
  display.WindowShown(vb::Variant(c));
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_THROW(display.input("D", "Click", {vb::Variant("cmd")}), Failure);
  EXPECT_EQ(display.property("B", "lbl(6)", "Caption").toString(), "lbl(6).Caption");
}

// The button that opens a box: the box, shown while the click ran, stays above the window
// clicked, also when it was open already and is only shown again.
TEST_F(IdeDisplayTest, AWindowShownDuringInputLiesAboveTheWindowThatTookIt) {
  // The box is shown first, so it starts below the window that will be clicked.
  const auto box = show("frmAbout");
  const auto main = show("frmAddIn");
  main->onClick = [&] { display.WindowShown(vb::Variant(box)); };
  EXPECT_EQ(display.input("frmAddIn", "Click", {vb::Variant("&About")}), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"frmAddIn", "frmAbout"}));
  // With nothing shown by the second click, the clicked window goes above the box. A record left
  // over from the first click would put the box on top again.
  main->onClick = {};
  EXPECT_EQ(display.input("frmAddIn", "Click", {vb::Variant("&Quendrilax")}), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"frmAbout", "frmAddIn"}));
}

TEST_F(IdeDisplayTest, MessageBoxesArePrintedAndAnsweredWithTheDefaultButton) {
  // The carriage return in the prompt is printed as a line break. Style 48 has just an OK button,
  // answered with 1.
  EXPECT_EQ(display.MsgBox("Error: 5\rSource: x", 48, "Error"), 1);
  // Style 4 asks Yes or No; the default is Yes, which is 6.
  EXPECT_EQ(display.MsgBox("Sure?", 4, "Ask"), 6);
  EXPECT_EQ(out.str(),
            "[MsgBox \"Error\" style 48]\nError: 5\nSource: x\n[end]\n[MsgBox \"Ask\" style 4]\nSure?\n[end]\n");

  std::istringstream enter("\n");
  std::ostringstream atTerminal;
  // A display of its own, since the fixture's has no source for Enter.
  IdeDisplay waiting(atTerminal, &enter);
  EXPECT_EQ(waiting.MsgBox("Done", 0, "T"), 1);
  EXPECT_EQ(atTerminal.str(), "[MsgBox \"T\" style 0]\nDone\n[end]\n(press Enter) ");
  // The line was consumed: its single newline is no longer there to read.
  EXPECT_TRUE(enter.eof() || enter.peek() == EOF);
}

// The window lives behind a channel, as in an add-in's process, and that program ends.
TEST_F(IdeDisplayTest, WindowsWhoseProgramHasEndedAreDropped) {
  // A connected pair of sockets stands for the link between the two processes: the thread plays
  // the add-in on one end, the test plays the IDE on the other.
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  std::thread program([fd = fds[1]] {
    automation::Channel channel(fd, vb::Variant(std::make_shared<FakeWindow>("frmRemote")), "Remote");
    channel.serveNext();  // Describe
    channel.close();
  });
  {
    automation::Channel channel(fds[0], vb::Variant::nothing(), "Remote.Program");
    show("frmLocal");
    // Sent without a description, so the display calls Describe across the channel. That is the
    // one call the thread serves before it closes its end.
    display.WindowShown(channel.peerOffer());
    EXPECT_EQ(names(), (std::vector<std::string>{"frmLocal", "frmRemote"}));
    // Waits until the other end is closed; without this the look below could come while the
    // program is still there.
    program.join();
    // The local window has no channel that could end, so it has to stay.
    EXPECT_EQ(display.dropUnreachable(), std::vector<std::string>{"frmRemote"});
    EXPECT_EQ(names(), std::vector<std::string>{"frmLocal"});
  }
}

// A window like the add-in's: a status line, a list of modules, a pane and buttons.
class frmNotices : public forms::Form {
 public:
  frmNotices() : Form("frmNotices") {
    // The handler runs whatever the test has put into whileClicking, which must be set before a
    // click, as calling an empty std::function throws.
    onClick("cmd", [this](vb::Integer) { whileClicking(); });
  }
  std::function<void()> whileClicking;
  forms::ControlArray<forms::PictureBox> pic{*this, "pic"};
  forms::ControlArray<forms::CommandButton> cmd{*this, "cmd"};
  forms::SingleControl<forms::ListBox> lst{*this, "lst"};
  forms::SingleControl<forms::Label> lbl{*this, "lbl"};

 protected:
  void design() override {
    setCaption("Notices");
    Move(600, 300, 7000, 5000);
    forms::PictureBox& pane = pic.add(0);
    pane.Move(0, 0, 6000, 3600);
    // The list lies inside the pane, while the button and the label lie on the form itself, so the
    // description has to cover nested controls too.
    lst.add(&pane).Move(120, 120, 3000, 3000);
    // Lets several entries be selected at once, as the test that selects 200 of them needs.
    lst->setMultiSelect(2);
    cmd.add(0).Move(3300, 120, 1215, 375);
    cmd(0).setCaption("&Go");
    lbl.add().Move(120, 3900, 6000, 255);
  }
};

// Between the window and the display, as the channel would be: what each notice carried.
class NoticeSpy : public automation::Dispatch<NoticeSpy> {
 public:
  // The same set of members as the real display has, so a form can talk to either in the same way.
  static const automation::MemberTable<NoticeSpy>& members() {
    static const automation::MemberTable<NoticeSpy> table = forms::windowDisplayMembers<NoticeSpy>();
    return table;
  }
  explicit NoticeSpy(IdeDisplay& display) : display_(display) {}

  int16_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) {
    return display_.MsgBox(prompt, style, title);
  }
  // Records the description before passing it on; a notice without one is kept as an empty text,
  // so the count of notices stays right.
  void WindowShown(const vb::Variant& window, const forms::Description& description) {
    notices.push_back(description.value_or(""));
    display_.WindowShown(window, description);
  }
  void WindowChanged(const vb::Variant& window, const forms::Description& description) {
    notices.push_back(description.value_or(""));
    display_.WindowChanged(window, description);
  }
  void WindowHidden(const vb::Variant& window, const forms::Description& description) {
    notices.push_back(description.value_or(""));
    display_.WindowHidden(window, description);
  }
  void WindowUnloaded(const vb::Variant& window) { display_.WindowUnloaded(window); }
  void DoEvents() {}

  std::vector<std::string> notices;

 private:
  IdeDisplay& display_;
};

class SmallNotices : public ::testing::Test {
 protected:
  // What the display holds and draws is the window as it would be sent whole.
  void expectTheWholeWindow(const std::string& step) {
    // The form's state is written out and parsed back, so the expected value has been through the
    // same text form as a whole description.
    const forms::WindowState whole = forms::parseDescription(forms::describe(form->state()));
    EXPECT_EQ(display.window("frmNotices"), whole) << step;
    // Drawing both also compares what a user would see, with the control names included.
    EXPECT_EQ(drawWindows(display.windows(), ControlNames::Shown), drawWindows({whole}, ControlNames::Shown)) << step;
  }
  size_t lastNoticeSize() const { return spy->notices.empty() ? 0 : spy->notices.back().size(); }
  // The changes made in one event of the window, which it tells the display when the event ends.
  void inOneEvent(std::function<void()> changes) {
    // The changes run inside the click handler, so they fall within one event of the form.
    form->whileClicking = std::move(changes);
    ASSERT_EQ(display.input("frmNotices", "Click", {vb::Variant("cmd(0)")}), "");
  }

  // The order of these members matters: the spy refers to the display and the desktop holds the
  // spy. They are destroyed from the last to the first, so the form goes before the desktop and
  // the display.
  std::ostringstream out;
  IdeDisplay display{out, nullptr};
  std::shared_ptr<NoticeSpy> spy = std::make_shared<NoticeSpy>(display);
  forms::Desktop desktop{vb::Variant(spy)};
  std::shared_ptr<frmNotices> form = std::make_shared<frmNotices>();
};

TEST_F(SmallNotices, AStreamOfChangesLeavesThePictureOfTheWindowSentWhole) {
  form->Show();
  expectTheWholeWindow("shown");
  inOneEvent([&] {
    // Entries are named from 1 and indexed from 0: Module7 is entry 6.
    for (int i = 1; i <= 200; ++i) form->lst->AddItem("Module" + std::to_string(i));
    for (vb::Integer i = 0; i < 200; ++i) form->lst->setSelected(i, true);
  });
  expectTheWholeWindow("the list filled and selected");

  // Measured with the 200 selected entries in place, so the limit below is a quarter of a long
  // description.
  const size_t wholeSize = forms::describe(form->state()).size();
  const std::pair<std::string, std::function<void()>> steps[] = {
      {"a status text", [&] { form->lbl->setCaption("Working on Module7"); }},
      {"an entry deselected", [&] { form->lst->setSelected(6, false); }},
      {"an entry deselected and selected again",
       [&] {
         // The two changes cancel out; the entry must end up selected at the display as well.
         form->lst->setSelected(7, false);
         form->lst->setSelected(7, true);
       }},
      {"a pane disabled", [&] { form->pic(0).setEnabled(false); }},
      {"a caption and a place",
       [&] {
         form->cmd(0).setCaption("&Stop");
         form->cmd(0).Move(3300, 600);
       }},
      {"the window moved", [&] { form->Move(900, 450); }},
      {"entries added", [&] { form->lst->AddItem("Class1"); }},
      {"a tooltip", [&] { form->lbl->setToolTipText("Module7 Complete."); }},
  };
  for (const auto& [step, change] : steps) {
    inOneEvent(change);
    expectTheWholeWindow(step);
    // A notice that repeated the whole list would exceed this limit, so passing means that little
    // more than the change was sent.
    EXPECT_LT(lastNoticeSize(), wholeSize / 4) << step;
  }

  // These steps rebuild or reselect the list, and their result is checked without a limit on the
  // size of the notice.
  const std::pair<std::string, std::function<void()>> listSteps[] = {
      {"the list emptied and filled again",
       [&] {
         // Entry 3 is changed and then removed within the same event, and the new list has just
         // the indexes 0 to 2, so a pending change to entry 3 must not reach the display's copy.
         form->lst->setSelected(3, false);
         form->lst->Clear();
         for (const char* entry : {"frmMain", "Module1", "Class1"}) form->lst->AddItem(entry);
         form->lst->setSelected(1, true);
       }},
      {"the list emptied and one entry added",
       [&] {
         // Shrinks the list to one entry; the selection made on entry 1 in the step before must
         // vanish with it.
         form->lst->Clear();
         form->lst->AddItem("Only");
       }},
      {"a single selection",
       [&] {
         // Selects entry 1 while several may be selected, then turns to single selection and picks
         // entry 0, so the display must not keep entry 1 selected.
         form->lst->AddItem("Second");
         form->lst->setSelected(1, true);
         form->lst->setMultiSelect(0);
         form->lst->setSelected(0, true);
       }},
      {"hidden, changed and shown again",
       [&] {
         // What changes while the form is hidden has to be there when it is shown again in the
         // same event.
         form->Hide();
         form->lst->AddItem("Third");
         form->lbl->setCaption("Hidden meanwhile");
         form->Show();
       }},
  };
  for (const auto& [step, change] : listSteps) {
    inOneEvent(change);
    expectTheWholeWindow(step);
  }
  // No event ends here to send the change, so it must have reached the display by the time
  // setCaption returns.
  form->lbl->setCaption("Outside an event");
  expectTheWholeWindow("outside an event");
}

// The display that was told is the one that holds the window; another one is told it whole.
TEST_F(SmallNotices, ANewDisplayIsToldTheWholeWindow) {
  form->Show();
  form->lst->AddItem("Module1");
  std::ostringstream otherOut;
  IdeDisplay other{otherOut, nullptr};
  const auto otherSpy = std::make_shared<NoticeSpy>(other);
  // From here the form's notices go to the other display, which has not received any description
  // of it yet.
  desktop.setDisplay(vb::Variant(otherSpy));
  // Called on the display directly, so the spy does not count it. The blank description gives the
  // display an entry with nothing in it, so that the notice to come must carry the whole window
  // for the states to match.
  other.WindowShown(vb::Variant(form), forms::describe(forms::WindowState{}));
  form->lbl->setCaption("Working on Module1");
  ASSERT_EQ(otherSpy->notices.size(), 1u);
  // A whole description starts with "window "; this tells it from a notice of single changes.
  EXPECT_TRUE(otherSpy->notices.back().starts_with("window ")) << otherSpy->notices.back();
  // Includes the entry added before the switch, which the new display could learn of only from
  // this notice.
  EXPECT_EQ(other.window("frmNotices"), form->state());
}

}  // namespace
}  // namespace ide
