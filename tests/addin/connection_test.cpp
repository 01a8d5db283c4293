// The IDE's side of a connection, played by the test: it creates Quendrilax.Connect by its
// programmatic identifier, which starts the add-in as a process of its own, offers it a
// headless display and drives it with an in-memory object model across the channel.

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/automation/activation.h"
#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/forms/headless_display.h"
#include "platform/win32/settings.h"
#include "quendrilax/host/fake/fake_ide.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"

namespace endtoend {
namespace {

using automation::call;
using tests::support::processOf;
using tests::support::program;

const std::vector<std::string> ModuleText{"Option Explicit", "", "Public Sub Work()", "    Beep", "End Sub"};

class Connection : public testing::Test {
 protected:
  void SetUp() override {
    vb::setProjectName("Tester");
    ASSERT_EQ(tests::support::runProgram(addIn).status, 0);  // registers it
    module = ide->project->add("Module1", host::fake::StdModule, ModuleText);
    ide->showCodePane(module);
    connect = automation::CreateObject("Quendrilax.Connect", vb::Variant(display));
  }
  // The add-in lets go of this side's objects when its Connect goes (the sink's Unadvise,
  // the releases); the call that closes the About box takes in all it said meanwhile, and
  // with the box the display holds nothing of the add-in any more: the channel closes.
  void TearDown() override {
    connect = {};
    if (addInAlive && display->knows("frmAbout")) {
      EXPECT_TRUE(display->click("frmAbout", "OK"));
    }
    for (const auto& source : ide->events->sources) EXPECT_TRUE(source->sinks.empty());
  }

  void connectIn(int32_t mode, const vb::Variant& host = {}) {
    const vb::Variant VBInst = host.isEmpty() ? vb::Variant(ide) : host;
    call(connect, "OnConnection", {VBInst, vb::Variant(mode), vb::Variant::nothing(), vb::Variant()});
  }
  void disconnect() { call(connect, "OnDisconnection", {vb::Variant(int32_t{0}), vb::Variant()}); }

  std::vector<std::string> menu() const {
    std::vector<std::string> captions;
    for (const auto& control : ide->commandBars->bars.at(0)->controls) captions.push_back(control->caption);
    return captions;
  }
  bool shown(std::string_view window) const { return display->knows(window) && display->window(window).shown; }
  static std::string saved() { return win32::GetSetting("Quendrilax", "Settings", "DisplayOnConnect", "(missing)"); }

  tests::support::FreshPlatformDir platform;
  automation::Apartment apartment;
  const std::filesystem::path addIn = program("Quendrilax");
  std::shared_ptr<forms::HeadlessDisplay> display = std::make_shared<forms::HeadlessDisplay>();
  std::shared_ptr<host::fake::VBE> ide = std::make_shared<host::fake::VBE>();
  std::shared_ptr<host::fake::VBComponent> module;
  vb::Variant connect;
  bool addInAlive = true;
};

struct ModeCase {
  int32_t mode;
  bool menuEntry;
  bool openedAtOnce;
  bool startupFollows;
  const char* savedAtDisconnection;
};

class ConnectionMode : public Connection, public testing::WithParamInterface<ModeCase> {};

TEST_P(ConnectionMode, BehavesAsTheModeSaysAndSavesTheSettingAtDisconnection) {
  const ModeCase& c = GetParam();
  win32::SaveSetting("Quendrilax", "Settings", "DisplayOnConnect", "1");
  connectIn(c.mode);
  EXPECT_TRUE(shown("frmAbout"));
  EXPECT_EQ(menu(), c.menuEntry ? std::vector<std::string>{"Quendrilax"} : std::vector<std::string>{});
  EXPECT_EQ(ide->events->sources.size(), c.menuEntry ? 1u : 0u);
  EXPECT_EQ(shown("frmAddIn"), c.openedAtOnce);
  if (c.startupFollows) {
    call(connect, "OnStartupComplete", {vb::Variant()});
    EXPECT_TRUE(shown("frmAddIn"));
  }

  disconnect();
  EXPECT_TRUE(menu().empty());
  EXPECT_FALSE(display->knows("frmAddIn"));
  EXPECT_EQ(saved(), c.savedAtDisconnection);
  EXPECT_TRUE(display->messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ConnectionMode,
                         testing::Values(ModeCase{0, true, true, false, "1"}, ModeCase{1, true, false, true, "1"},
                                         ModeCase{2, false, false, false, "1"}));

TEST_F(Connection, TheMenuPickOpensTheWindowWhoseMainCommandProcessesTheActiveModule) {
  connectIn(0);
  ASSERT_FALSE(shown("frmAddIn"));
  EXPECT_EQ(ide->pickMenu("Add-Ins", "Quendrilax"), 1);
  ASSERT_TRUE(shown("frmAddIn"));

  ASSERT_TRUE(display->click("frmAddIn", "&Quendrilax"));
  EXPECT_EQ(display->window("frmAddIn").control("lbl(6)")->text, "Module1 Complete.  Module:1, Headers:1, Footers:1");
  const std::vector<std::string> lines = module->module->lines();
  ASSERT_GT(lines.size(), ModuleText.size());
  EXPECT_EQ(lines.back(), "End Sub");
  EXPECT_EQ(lines[lines.size() - 2], "\t'");  // the footer's marker line

  ASSERT_TRUE(display->click("frmAddIn", "E&xit"));
  EXPECT_FALSE(shown("frmAddIn"));
  ide->pickMenu("Add-Ins", "Quendrilax");
  EXPECT_TRUE(shown("frmAddIn"));
  disconnect();
  EXPECT_EQ(saved(), "1");
}

// The host's object model of a test that kills the add-in while the add-in waits for it.
class KillingHost : public automation::Dispatch<KillingHost> {
 public:
  static const automation::MemberTable<KillingHost>& members() {
    static const automation::MemberTable<KillingHost> table{
        {"CommandBars", automation::CallKind::PropertyGet,
         [](KillingHost& h, automation::Args&) {
           kill(h.victim, SIGKILL);
           return vb::Variant::nothing();
         }},
    };
    return table;
  }
  pid_t victim = 0;
};

TEST_F(Connection, AnAddInKilledInTheMiddleOfACallFailsItAndEveryLaterCall) {
  const auto host = std::make_shared<KillingHost>();
  host->victim = processOf(addIn, platform.path());
  ASSERT_NE(host->victim, 0);
  addInAlive = false;
  const std::function<void()> steps[] = {[&] { connectIn(0, vb::Variant(host)); }, [&] { disconnect(); }};
  for (const auto& step : steps) {
    try {
      step();
      ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 462);
      EXPECT_EQ(e.source(), "Quendrilax.Connect");
    }
  }
}

// The host's object model of a test that answers every call of the add-in with a call back:
// its CommandBars asks the add-in to add its entry again, which asks for CommandBars.
class EchoingHost : public automation::Dispatch<EchoingHost> {
 public:
  static const automation::MemberTable<EchoingHost>& members() {
    static const automation::MemberTable<EchoingHost> table{
        {"CommandBars", automation::CallKind::PropertyGet,
         [](EchoingHost& h, automation::Args&) {
           return call(h.addIn, "AddToAddInCommandBar", {vb::Variant("again")});
         }},
    };
    return table;
  }
  vb::Variant addIn;
};

TEST_F(Connection, CallsNestedWithoutEndFailWithOutOfStackSpaceAndTheAddInGoesOn) {
  const auto host = std::make_shared<EchoingHost>();
  host->addIn = connect;
  connectIn(0, vb::Variant(host));  // OnConnection reports what failed
  ASSERT_FALSE(display->messageBoxes().empty());
  EXPECT_NE(display->messageBoxes().back().prompt.find("Out of stack space"), std::string::npos)
      << display->messageBoxes().back().prompt;
  host->addIn = {};
  disconnect();
  // It answers on; without the menu entry that the failure kept it from making, nothing is stored.
  EXPECT_EQ(automation::get(connect, "FormDisplayed"), vb::Variant::boolean(false));
  EXPECT_EQ(saved(), "(missing)");
}

// A call of more arguments than a call may carry is refused before the add-in decodes it,
// and the add-in goes on.
TEST_F(Connection, AnOversizedCallIsAnsweredWithAutomationErrorAndTheAddInGoesOn) {
  try {
    call(connect, "OnAddInsUpdate", automation::Args(257));
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 440);
    EXPECT_NE(e.description().find("257 arguments are more than the 256 one call may carry"), std::string::npos)
        << e.description();
  }
  EXPECT_FALSE(call(connect, "FormDisplayed").toBool());
}

}  // namespace
}  // namespace endtoend
