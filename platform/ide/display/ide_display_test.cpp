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
#include "platform/ide/base/failure.h"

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
           ++w.describes;
           return vb::Variant(forms::describe(w.state));
         }},
        {"Click", CallKind::Method,
         [](FakeWindow& w, Args& a) {
           const std::string control = automation::arg(a, 0).toString();
           w.clicked.push_back(control);
           if (w.onClick) w.onClick();
           return vb::Variant(w.refusals[control]);
         }},
        {"Property", CallKind::Method,
         [](FakeWindow&, Args& a) {
           return vb::Variant(automation::arg(a, 0).toString() + "." + automation::arg(a, 1).toString());
         }},
    };
    return table;
  }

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

class IdeDisplayTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeWindow> show(std::string name, bool topMost = false) {
    auto window = std::make_shared<FakeWindow>(std::move(name), topMost);
    display.WindowShown(vb::Variant(window));
    return window;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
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
  main->state.caption = "Changed";
  display.WindowChanged(vb::Variant(main));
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
  EXPECT_EQ(main->describes, 1);
  main->state.caption = "Changed";
  for (const std::string_view notice : {"WindowChanged", "WindowShown", "WindowHidden"}) {
    Args args{vb::Variant(main), vb::Variant(forms::describe(main->state))};
    display.invoke(notice, CallKind::Method, args);
  }
  EXPECT_EQ(display.window("frmAddIn").caption, "Changed");
  EXPECT_EQ(main->describes, 1);
}

TEST_F(IdeDisplayTest, TopMostWindowsLieAboveAndAWindowThatTakesInputComesToTheTop) {
  const auto a = show("A", true);
  const auto b = show("B");
  const auto c = show("C");
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));

  EXPECT_EQ(display.input("b", "Click", {vb::Variant("cmd")}), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));

  c->refusals["cmd"] = "cmd is disabled";
  EXPECT_EQ(display.input("C", "Click", {vb::Variant("cmd")}), "cmd is disabled");
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(c->clicked, std::vector<std::string>{"cmd"});

  display.WindowShown(vb::Variant(c));
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_THROW(display.input("D", "Click", {vb::Variant("cmd")}), Failure);
  EXPECT_EQ(display.property("B", "lbl(6)", "Caption").toString(), "lbl(6).Caption");
}

// The button that opens a box: the box, shown while the click ran, stays above the window
// clicked, also when it was open already and is only shown again.
TEST_F(IdeDisplayTest, AWindowShownDuringInputLiesAboveTheWindowThatTookIt) {
  const auto box = show("frmAbout");
  const auto main = show("frmAddIn");
  main->onClick = [&] { display.WindowShown(vb::Variant(box)); };
  EXPECT_EQ(display.input("frmAddIn", "Click", {vb::Variant("&About")}), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"frmAddIn", "frmAbout"}));
  main->onClick = {};
  EXPECT_EQ(display.input("frmAddIn", "Click", {vb::Variant("&Quendrilax")}), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"frmAbout", "frmAddIn"}));
}

TEST_F(IdeDisplayTest, MessageBoxesArePrintedAndAnsweredWithTheDefaultButton) {
  EXPECT_EQ(display.MsgBox("Error: 5\rSource: x", 48, "Error"), 1);
  EXPECT_EQ(display.MsgBox("Sure?", 4, "Ask"), 6);
  EXPECT_EQ(out.str(),
            "[MsgBox \"Error\" style 48]\nError: 5\nSource: x\n[end]\n[MsgBox \"Ask\" style 4]\nSure?\n[end]\n");

  std::istringstream enter("\n");
  std::ostringstream atTerminal;
  IdeDisplay waiting(atTerminal, &enter);
  EXPECT_EQ(waiting.MsgBox("Done", 0, "T"), 1);
  EXPECT_EQ(atTerminal.str(), "[MsgBox \"T\" style 0]\nDone\n[end]\n(press Enter) ");
  EXPECT_TRUE(enter.eof() || enter.peek() == EOF);
}

// The window lives behind a channel, as in an add-in's process, and that program ends.
TEST_F(IdeDisplayTest, WindowsWhoseProgramHasEndedAreDropped) {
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
    display.WindowShown(channel.peerOffer());
    EXPECT_EQ(names(), (std::vector<std::string>{"frmLocal", "frmRemote"}));
    program.join();
    EXPECT_EQ(display.dropUnreachable(), std::vector<std::string>{"frmRemote"});
    EXPECT_EQ(names(), std::vector<std::string>{"frmLocal"});
  }
}

}  // namespace
}  // namespace ide
