/*
 * Drives a Connect through connection, start-up completion, menu picks, hiding and disconnection
 * against an in-memory IDE, and reads the outcome from the menu, the advised sinks, the settings
 * store, the windows and the message boxes. The fixture's helpers stand in for the IDE's calls,
 * and their order matters: the stored "DisplayOnConnect" must be set before the call that reads
 * it, and the saved one is read after the disconnection that writes it. Later cases reach the same
 * members late-bound, by name, as the IDE does.
 */
#include "quendrilax/connect/connect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/automation/call.h"
#include "platform/forms/desktop.h"
#include "platform/forms/headless_display.h"
#include "platform/runtime/error.h"
#include "platform/win32/app.h"
#include "platform/win32/registry.h"
#include "platform/win32/settings.h"
#include "quendrilax/host/fake/fake_ide.h"
#include "quendrilax/ui/frm_about.h"
#include "quendrilax/ui/version.h"
#include "tests/support/scratch.h"

namespace quendrilax {
namespace {

using automation::CallKind;

// Passed as the default when a setting is read, so that an absent key can be told from a stored
// "0".
constexpr const char* Missing = "(missing)";

// A Connect and an in-memory IDE with one open module, on a fresh settings store and a
// headless display. Every case ends with a disconnection, as the IDE ends every connection.
class ConnectTest : public testing::Test {
 protected:
  // The name given to App::init is the one the settings are stored under. The module has two lines
  // of code and an open code pane, so the window's button has something to work on.
  void SetUp() override {
    win32::App::init("Quendrilax", ProgramVersion());
    module = ide->project->add("Module1", host::fake::StdModule, {"Public Sub Work()", "End Sub"});
    ide->showCodePane(module);
  }
  // A test may have released the Connect itself, hence the null check. The About box is unloaded
  // separately because a disconnection leaves it open. Both happen while the display and desktop
  // members still exist.
  void TearDown() override {
    if (connect) disconnect();
    AboutBox().Unload();
  }

  void connectIn(vb::Long mode) {
    vb::Variant custom;
    connect->IDTExtensibility_OnConnection(vb::Variant(ide), mode, vb::Variant::nothing(), custom);
  }
  void startupComplete() {
    vb::Variant custom;
    connect->IDTExtensibility_OnStartupComplete(custom);
  }
  // May run twice in one test, once in its body and once in TearDown: a step that fails the second
  // time is skipped and the rest still run.
  void disconnect() {
    vb::Variant custom;
    connect->IDTExtensibility_OnDisconnection(0, custom);
  }

  // Relies on the first bar being "Add-Ins", and at(0) throws once a test has cleared the bars.
  std::vector<std::string> menu() const {
    std::vector<std::string> captions;
    for (const auto& control : ide->commandBars->bars.at(0)->controls) captions.push_back(control->caption);
    return captions;
  }
  // False both for a hidden window and for one that is not loaded; tests that must tell these
  // apart ask knows() as well. The name is checked first so that window() is asked only for a
  // window the display has.
  bool shown(std::string_view window) const { return display->knows(window) && display->window(window).shown; }
  std::string status() const { return display->window("frmAddIn").control("lbl(6)")->text; }
  // Null writes nothing, which leaves the key missing.
  static void setDisplayOnConnect(const char* value) {
    if (value) win32::SaveSetting("Quendrilax", "Settings", "DisplayOnConnect", value);
  }
  static std::string saved() { return win32::GetSetting("Quendrilax", "Settings", "DisplayOnConnect", Missing); }
  std::vector<std::string> boxes() const {
    std::vector<std::string> prompts;
    for (const auto& box : display->messageBoxes()) prompts.push_back(box.prompt);
    return prompts;
  }
  // Sums over every source the IDE has handed out, so a sink left behind on an old source would be
  // counted too.
  size_t sinksAdvised() const {
    size_t count = 0;
    for (const auto& source : ide->events->sources) count += source->sinks.size();
    return count;
  }

  // Members are destroyed in reverse order. The store comes first so that it outlasts the rest,
  // and the Connect comes last so that its destructor can still unadvise its sink on a living IDE.
  tests::support::FreshPlatformDir platform;
  std::shared_ptr<forms::HeadlessDisplay> display = std::make_shared<forms::HeadlessDisplay>();
  forms::Desktop desktop{vb::Variant(display)};
  std::shared_ptr<host::fake::VBE> ide = std::make_shared<host::fake::VBE>();
  std::shared_ptr<host::fake::VBComponent> module;
  std::shared_ptr<Connect> connect = std::make_shared<Connect>();
};

// Connection modes, with "DisplayOnConnect" "1".

struct ModeCase {
  vb::Long mode;
  bool menuEntry;       // "Quendrilax" on the Add-Ins bar, its handler advised
  bool openedAtOnce;    // the window opens during the connection
  bool startupFollows;  // the IDE calls OnStartupComplete, which opens it
};

class ConnectionMode : public ConnectTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ConnectionMode, ShowsTheAboutBoxAddsTheEntryAndOpensTheWindowWhenItsModeSays) {
  const ModeCase& c = GetParam();
  setDisplayOnConnect("1");
  connectIn(c.mode);

  // The About box appears in every mode because OnConnection shows it before it looks at
  // ConnectMode.
  EXPECT_TRUE(shown("frmAbout"));
  EXPECT_EQ(connect->VBInstance.object().toObject(), ide);
  EXPECT_EQ(menu(), c.menuEntry ? std::vector<std::string>{"Quendrilax"} : std::vector<std::string>{});
  EXPECT_EQ(connect->MenuHandler().isNothing(), !c.menuEntry);
  EXPECT_EQ(sinksAdvised(), c.menuEntry ? 1u : 0u);
  EXPECT_EQ(shown("frmAddIn"), c.openedAtOnce);
  if (c.openedAtOnce) {
    EXPECT_EQ(display->windowNames(), (std::vector<std::string>{"frmAbout", "frmAddIn"}));
  }

  // In start-up mode OnConnection leaves the window closed even though "1" is stored; only this
  // second call reads the setting.
  if (c.startupFollows) {
    startupComplete();
    EXPECT_TRUE(shown("frmAddIn"));
  }
  // Reporting turns an error into a message box, so an empty list means that no step failed
  // unseen.
  EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ConnectionMode,
                         testing::Values(ModeCase{vbext_cm_AfterStartup, true, true, false},
                                         ModeCase{vbext_cm_Startup, true, false, true},
                                         ModeCase{vbext_cm_External, false, false, false}));

// Any value but exactly "1" leaves the window closed, after the IDE's start and during it.

class DisplayOnConnectValue : public ConnectTest, public testing::WithParamInterface<const char*> {};

// OnStartupComplete looks only at the setting and not at the mode, so one connection can exercise
// both places that read it.
TEST_P(DisplayOnConnectValue, LeavesTheWindowClosed) {
  setDisplayOnConnect(GetParam());
  connectIn(vbext_cm_AfterStartup);
  EXPECT_FALSE(shown("frmAddIn"));
  startupComplete();
  EXPECT_FALSE(shown("frmAddIn"));
  EXPECT_TRUE(shown("frmAbout"));
}

// The comparison is between strings: " 1" and "01" would equal 1 as numbers but are not "1". The
// null case leaves the key missing, which reads as "0".
INSTANTIATE_TEST_SUITE_P(NotExactlyOne, DisplayOnConnectValue,
                         testing::Values(nullptr, "", "0", " 1", "1 ", "01", "-1", "True"));

// Another program's connection has no menu entry, so its window says nothing of the user's
// choice: the stored value stays, whether or not the window was shown.
TEST_F(ConnectTest, AnExternalConnectionLeavesTheStoredSettingAsItWas) {
  for (const char* stored : {"1", "0"}) {
    // Two of the four pairs would expose a wrong save: stored "0" with the window shown would turn
    // into "1", and stored "1" without it would turn into "0".
    for (const bool shownMeanwhile : {true, false}) {
      setDisplayOnConnect(stored);
      connect = std::make_shared<Connect>();
      connectIn(vbext_cm_External);
      // Called directly, since this mode has no entry to pick. It sets FormDisplayed to True, so
      // only the test for a menu entry in OnDisconnection keeps "1" from being written.
      if (shownMeanwhile) connect->Show();
      disconnect();
      EXPECT_EQ(saved(), stored) << shownMeanwhile;
      EXPECT_FALSE(display->knows("frmAddIn"));
      EXPECT_EQ(connect->FormDisplayed, vb::False);
    }
  }
}

// The menu entry.

TEST_F(ConnectTest, PickingTheMenuEntryShowsTheOneWindowAgain) {
  connectIn(vbext_cm_AfterStartup);
  EXPECT_FALSE(shown("frmAddIn"));
  // The pick runs from the event source through the sink to MenuHandler_Click and on to Show. The
  // result is 1 with the sink advised; after the handler is removed, a later test gets 0.
  EXPECT_EQ(ide->pickMenu("Add-Ins", "Quendrilax"), 1);
  ASSERT_TRUE(shown("frmAddIn"));
  EXPECT_EQ(connect->FormDisplayed, vb::True);

  // The window works on the IDE it was handed, and keeps its state across picks.
  ASSERT_TRUE(display->click("frmAddIn", "&Quendrilax"));
  EXPECT_EQ(status(), "Module1 Complete.  Module:1, Headers:1, Footers:1");
  // Show creates a frmAddIn only when there is none, so a pick with the window open and another
  // after Hide both reuse the same object. That is why the status text survives below.
  ide->pickMenu("Add-Ins", "Quendrilax");
  connect->Hide();
  ide->pickMenu("Add-Ins", "Quendrilax");
  EXPECT_TRUE(shown("frmAddIn"));
  const std::vector<std::string> windows = display->windowNames();
  EXPECT_EQ(std::count(windows.begin(), windows.end(), "frmAddIn"), 1);
  EXPECT_EQ(status(), "Module1 Complete.  Module:1, Headers:1, Footers:1");
}

TEST_F(ConnectTest, AClickLeavesHandledAndCancelDefaultAsTheIdePassedThem) {
  connectIn(vbext_cm_AfterStartup);
  // True and 7 are distinctive values, so a handler that wrote to either argument would be
  // noticed.
  vb::Variant handled = vb::Variant::boolean(true);
  vb::Variant cancelDefault = vb::Variant(int16_t{7});
  ide->events->sources.at(0)->fireClick(handled, cancelDefault);
  EXPECT_TRUE(shown("frmAddIn"));
  EXPECT_EQ(handled, vb::Variant::boolean(true));
  EXPECT_EQ(cancelDefault, vb::Variant(int16_t{7}));
}

TEST_F(ConnectTest, MenuHandlerAdvisesItsSinkOnTheNewSourceAndUnadvisesTheOldOne) {
  connectIn(vbext_cm_AfterStartup);
  const auto first = ide->events->sources.at(0);
  ASSERT_EQ(first->sinks.size(), 1u);

  // An entry has one event source: the new one is another entry's.
  const host::CommandBarControl other(vb::Variant(ide->commandBars->bars.at(0)->add(1)));
  // Goes through the late-bound PropertySet, which ends in setMenuHandler. The entry's
  // CommandBarEvents call adds a second source to the IDE's list, read next as at(1).
  automation::set(vb::Variant(connect), "MenuHandler", host::VBE(vb::Variant(ide)).CommandBarEvents(other));
  const auto second = ide->events->sources.at(1);
  EXPECT_TRUE(first->sinks.empty());
  EXPECT_EQ(second->sinks.size(), 1u);
  EXPECT_EQ(automation::get(vb::Variant(connect), "MenuHandler").toObject(), second);

  // A source that cannot be advised leaves no handler.
  EXPECT_THROW(connect->setMenuHandler(vb::Variant(ide)), vb::Error);
  EXPECT_TRUE(second->sinks.empty());
  EXPECT_TRUE(connect->MenuHandler().isNothing());

  // The sink is created once and kept, so advising again after the failure uses the same one.
  connect->setMenuHandler(vb::Variant(second));
  EXPECT_EQ(second->sinks.size(), 1u);
  connect->setMenuHandler(vb::Variant::nothing());
  EXPECT_TRUE(second->sinks.empty());
  EXPECT_EQ(ide->pickMenu("Add-Ins", "Quendrilax"), 0);
}

TEST_F(ConnectTest, TheHandlerGoesWithTheObject) {
  connectIn(vbext_cm_AfterStartup);
  disconnect();
  EXPECT_EQ(sinksAdvised(), 1u);  // not released at disconnection
  // The destructor unadvises. The IDE holds the sink, but the sink refers to its Connect weakly,
  // so this reset really does destroy the Connect.
  connect.reset();
  EXPECT_EQ(sinksAdvised(), 0u);
}

// Showing and hiding.

TEST_F(ConnectTest, ExitHidesTheWindowThroughConnectSoZeroIsSaved) {
  connectIn(vbext_cm_AfterStartup);
  connect->Show();
  // The button calls Hide on the Connect, which clears FormDisplayed and hides the window without
  // unloading it. The later disconnection therefore stores "0".
  ASSERT_TRUE(display->click("frmAddIn", "E&xit"));
  EXPECT_EQ(connect->FormDisplayed, vb::False);
  EXPECT_TRUE(display->knows("frmAddIn"));  // still loaded
  EXPECT_FALSE(shown("frmAddIn"));
  disconnect();
  EXPECT_EQ(saved(), "0");
}

TEST_F(ConnectTest, TheCloseBoxUnloadsTheWindowButLeavesFormDisplayedSoOneIsSaved) {
  connectIn(vbext_cm_AfterStartup);
  connect->Show();
  // Closing the window this way does not go through Connect::Hide, so FormDisplayed stays True.
  // The Connect also keeps its frmAddIn object, and the next Show loads that one again.
  ASSERT_TRUE(display->close("frmAddIn"));
  EXPECT_FALSE(display->knows("frmAddIn"));
  EXPECT_EQ(connect->FormDisplayed, vb::True);
  connect->Show();  // loads it again
  EXPECT_TRUE(shown("frmAddIn"));
  ASSERT_TRUE(display->close("frmAddIn"));
  disconnect();
  EXPECT_EQ(saved(), "1");
}

// The IDE's channel closes without OnDisconnection: the Connect and its window go with the
// last reference, whether the window was closed or is still shown.
TEST_F(ConnectTest, LetGoWithoutDisconnectionTheConnectAndItsWindowAreFreed) {
  for (const bool closeIt : {true, false}) {
    connect = std::make_shared<Connect>();
    connectIn(vbext_cm_AfterStartup);
    connect->Show();
    if (closeIt) {
      ASSERT_TRUE(display->close("frmAddIn"));
    }
    const std::weak_ptr<Connect> watched = connect;
    // Drops the last owning reference: the sink and the window's ConnectForWindow both hold weak
    // ones. If either held a shared pointer, the watched pointer would not expire. TearDown then
    // finds no Connect and skips the disconnection.
    connect.reset();
    EXPECT_TRUE(watched.expired()) << (closeIt ? "closed" : "shown");
    if (!closeIt) display->close("frmAddIn");
  }
}

TEST_F(ConnectTest, DisconnectionRemovesTheEntrySavesAndUnloadsTheWindowWhichSavesTheTemplates) {
  connectIn(vbext_cm_AfterStartup);
  connect->Show();
  // Establishes that the templates are not stored yet, so that finding them after the
  // disconnection proves the unloading wrote them.
  ASSERT_EQ(win32::GetSetting("Quendrilax", "Settings", "Module", Missing), Missing);
  disconnect();
  EXPECT_TRUE(menu().empty());
  // "1" is saved because the saving step runs before the one that resets FormDisplayed; in the
  // opposite order "0" would be stored.
  EXPECT_EQ(saved(), "1");
  EXPECT_EQ(connect->FormDisplayed, vb::False);
  EXPECT_FALSE(display->knows("frmAddIn"));
  EXPECT_NE(win32::GetSetting("Quendrilax", "Settings", "Module", Missing), Missing);
  EXPECT_TRUE(shown("frmAbout"));  // it stays until its OK
}

TEST_F(ConnectTest, HideWithoutAWindowSkipsTheFailingStep) {
  connect->FormDisplayed = vb::True;
  // Clears any earlier error, so that the 91 found below must come from this Hide.
  vb::Err() = vb::Error();
  connect->Hide();
  EXPECT_EQ(connect->FormDisplayed, vb::False);
  EXPECT_EQ(vb::Err().number(), 91);  // hiding the window that is not there, skipped
  EXPECT_TRUE(boxes().empty());
}

// Errors.

TEST_F(ConnectTest, AFailingConnectionIsReportedUnloadsTheAboutBoxAndSkipsTheRest) {
  // With no bars, looking up "Add-Ins" raises error 5. AddToAddInCommandBar re-raises it with its
  // own name added to the source, and OnConnection reports it in the box checked below.
  ide->commandBars->bars.clear();
  setDisplayOnConnect("1");
  connectIn(vbext_cm_AfterStartup);
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_EQ(display->messageBoxes()[0].prompt,
            "Error: 5\rDescription: Invalid procedure call or argument\rSource: VBIDE..Connect.AddToAddInCommandBar\r\r"
            "From: Connect.IDTExtensibility_OnConnection");
  EXPECT_EQ(display->messageBoxes()[0].style, 48);
  EXPECT_EQ(display->messageBoxes()[0].title, "Error");
  EXPECT_FALSE(display->knows("frmAbout"));
  EXPECT_FALSE(shown("frmAddIn"));
  // VBInstance is assigned before the menu entry is made, so it survives the failure, while
  // setMenuHandler is never reached.
  EXPECT_EQ(connect->VBInstance.object().toObject(), ide);  // what was done stays done
  EXPECT_TRUE(connect->MenuHandler().isNothing());
  disconnect();
  EXPECT_EQ(saved(), "1");  // without its menu entry the window could not be shown: the choice stays
}

TEST_F(ConnectTest, SettingsThatCannotBeReadAreReportedAtStartupAndSkippedAtDisconnection) {
  connectIn(vbext_cm_Startup);
  // Spoils the store only after the connection. Start-up mode does not read the setting while
  // connecting, so the first read to fail is the one in OnStartupComplete.
  tests::support::writeFile(win32::registry::hiveFile(win32::HKEY_CURRENT_USER), "[A]\nnot a value\n");
  startupComplete();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: 321\r"));
  EXPECT_TRUE(boxes()[0].ends_with("\r\rFrom: Connect.IDTExtensibility_OnStartupComplete"));
  EXPECT_FALSE(shown("frmAddIn"));
  EXPECT_TRUE(shown("frmAbout"));

  // Set by hand, as the window never opened, to show that the steps after the failing save still
  // run and reset it. The box count stays at one because a disconnection skips errors without
  // reporting them.
  connect->FormDisplayed = vb::True;
  disconnect();
  EXPECT_TRUE(menu().empty());
  EXPECT_EQ(connect->FormDisplayed, vb::False);
  EXPECT_EQ(boxes().size(), 1u);
}

// The add-in's own interface, late-bound.

// The IDE's object model with no "Add-Ins" bar: CommandBars.Item gives Nothing.
class NoAddInsBar : public automation::Dispatch<NoAddInsBar> {
 public:
  // CommandBars returns the object itself, so the Item call that follows lands on the same object
  // and one class plays both parts.
  static const automation::MemberTable<NoAddInsBar>& members() {
    static const automation::MemberTable<NoAddInsBar> table{
        {"CommandBars", CallKind::PropertyGet,
         [](NoAddInsBar& v, automation::Args&) { return vb::Variant(v.shared_from_this()); }},
        {"Item", CallKind::PropertyGet, [](NoAddInsBar&, automation::Args&) { return vb::Variant::nothing(); }},
    };
    return table;
  }
};

TEST_F(ConnectTest, MembersInSlotOrderThenTheAddInInterface) {
  const std::vector<std::pair<std::string, CallKind>> expected{
      {"FormDisplayed", CallKind::PropertyGet},
      {"FormDisplayed", CallKind::PropertyLet},
      {"VBInstance", CallKind::PropertyGet},
      {"VBInstance", CallKind::PropertySet},
      {"MenuHandler", CallKind::PropertyGet},
      {"MenuHandler", CallKind::PropertySet},
      {"Hide", CallKind::Method},
      {"Show", CallKind::Method},
      {"AddToAddInCommandBar", CallKind::Method},
      {"OnConnection", CallKind::Method},
      {"OnDisconnection", CallKind::Method},
      {"OnStartupComplete", CallKind::Method},
      {"OnAddInsUpdate", CallKind::Method},
  };
  std::vector<std::pair<std::string, CallKind>> members;
  // Reads the table in its declared order, so moving a member fails the test just as adding or
  // removing one does. A property's Get and its Let or Set are separate entries.
  for (const auto& m : Connect::members().members()) members.emplace_back(m.name, m.kind);
  EXPECT_EQ(members, expected);
}

TEST_F(ConnectTest, TheMembersWorkLateBound) {
  const vb::Variant self(connect);
  EXPECT_EQ(automation::get(self, "FormDisplayed"), vb::Variant::boolean(false));
  EXPECT_TRUE(automation::get(self, "VBInstance").isNothing());
  EXPECT_TRUE(automation::get(self, "MenuHandler").isNothing());

  automation::let(self, "FormDisplayed", vb::Variant::boolean(true));
  EXPECT_EQ(automation::get(self, "FormDisplayed"), vb::Variant::boolean(true));
  automation::set(self, "VBInstance", vb::Variant(ide));
  EXPECT_EQ(automation::get(self, "VBInstance").toObject(), ide);
  // A string is not an object reference, so the conversion raises before VBInstance is assigned.
  EXPECT_THROW(automation::set(self, "VBInstance", vb::Variant("not an object")), vb::Error);

  // The caption is kept in a named argument list because the member writes it back into its first
  // argument, which is checked after the call.
  automation::Args caption{vb::Variant("Extra")};
  const vb::Variant entry = automation::call(self, "AddToAddInCommandBar", caption);
  EXPECT_EQ(automation::get(entry, "Caption"), vb::Variant("Extra"));
  EXPECT_EQ(caption[0], vb::Variant("Extra"));
  EXPECT_EQ(menu(), std::vector<std::string>{"Extra"});

  automation::call(self, "Show");
  EXPECT_TRUE(shown("frmAddIn"));
  automation::call(self, "Hide");
  EXPECT_FALSE(shown("frmAddIn"));
  automation::call(self, "OnAddInsUpdate", {vb::Variant()});
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ConnectTest, AddToAddInCommandBarAddsNothingWithoutTheBarAndReRaisesWithItsName) {
  connect->VBInstance = host::VBE(vb::Variant(std::make_shared<NoAddInsBar>()));
  std::string sCaption = "Quendrilax";
  // The missing bar is a normal outcome here: the call returns Nothing and raises no error.
  EXPECT_TRUE(connect->AddToAddInCommandBar(sCaption).isNothing());

  connect->VBInstance = host::VBE(vb::Variant::nothing());
  // Caught by hand because both the number and the source of the error are checked.
  try {
    connect->AddToAddInCommandBar(sCaption);
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 91);
    // The error arises in the add-in's own use of a Nothing VBInstance, so the source begins with
    // "Quendrilax"; the failed lookup in the IDE tested earlier begins with "VBIDE".
    EXPECT_EQ(e.source(), "Quendrilax..Connect.AddToAddInCommandBar");
  }
}

}  // namespace
}  // namespace quendrilax
