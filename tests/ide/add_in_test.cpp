// The IDE with the real add-in, registered by register: the About box at start-up, the menu
// entry, the main window and its command on the active module and on the selected ones, the
// saved files, the window reopened at the next start, other connection modes, and the error
// box.

#include <gtest/gtest.h>

#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

const std::string About = "frmAbout\t\"Quendrilax Add-In\"\tshown\n";
const std::string Main = "frmAddIn\t\"Quendrilax  Version 1.0.15\"\tshown\n";
const std::string Status = "get frmAddIn lbl(6) Caption";

// Opens the main window from the menu with the options shown and every module listed and
// selected but the two forms, Ledger, Native and Drawing.
const std::vector<std::string> OptionsWithTheCodeModules{"menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"",
                                                         "focus frmAddIn",
                                                         "deselect frmAddIn lst frmMain MDIMain Ledger Native Drawing"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WithTheAddIn : public IdeEndToEnd {
 protected:
  void SetUp() override {
    const Outcome registered = registerAddIn();
    ASSERT_EQ(registered.status, 0) << registered.out << registered.err;
  }
};

TEST_F(WithTheAddIn, StartUpShowsTheAboutBoxAndAddsTheMenuEntryThatOpensTheMainWindow) {
  const Outcome started = ide({"windows", "menu Add-Ins Quendrilax", "windows", "close frmAbout", "windows"});
  EXPECT_EQ(started.err, "");
  EXPECT_EQ(started.status, 0);
  EXPECT_EQ(started.out, About + About + Main + Main);
}

// The windows bottom to top: "&About" opens the box above the main window, and the menu brings
// the main window up again, where it gets the focus and lists every module again.
TEST_F(WithTheAddIn, AWindowShownComesToTheFrontAlsoWhenItIsOpenAlready) {
  const Outcome order =
      ide({"menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"", "click frmAddIn &About", "windows",
           "deselect frmAddIn lst *", "get frmAddIn lst SelCount", "menu Add-Ins Quendrilax", "windows",
           "get frmAddIn lst SelCount", "click frmAddIn &About", "windows"});
  EXPECT_EQ(order.err, "");
  EXPECT_EQ(order.out, Main + About + "\"0\"\n" + About + Main + "\"7\"\n" + Main + About);
}

// The options hidden while the error routine was shown: the strip shows the button bar, whose
// buttons take clicks, and the error routine's buttons are gone with it.
TEST_F(WithTheAddIn, HidingTheOptionsHidesTheErrorRoutineWithThem) {
  const Outcome hidden =
      ide({"menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"", "click frmAddIn \"&Error Handler\"",
           "click frmAddIn \"<< &Options\"", "show frmAddIn", "click frmAddIn &Paste"});
  EXPECT_EQ(hidden.status, 1);
  EXPECT_EQ(hidden.err, "click: frmAddIn ignored it: cmd(5) is out of sight\n");
  EXPECT_EQ(linesWith(hidden.out, "[ Quendrilax ] [    Exit    ] [Options >> ]").size(), 1u) << hidden.out;
  EXPECT_EQ(linesWith(hidden.out, "ShowError").size(), 0u) << hidden.out;
}

TEST_F(WithTheAddIn, TheMainCommandProcessesTheActiveModuleOrWithTheOptionsEverySelectedModule) {
  const Outcome active =
      ide({"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\"", Status, "diff"});
  EXPECT_EQ(active.err, "ide: the changes to Module1 are not saved\n");
  // The status line is printed as it changes, and read back.
  ASSERT_EQ(linesWith(active.out, "Complete."),
            (std::vector<std::string>{"frmAddIn: Module1 Complete.  Module:1, Headers:2, Footers:2",
                                      "\"Module1 Complete.  Module:1, Headers:2, Footers:2\""}));
  EXPECT_EQ(linesWith(active.out, "+++ "), std::vector<std::string>{"+++ b/Module1.bas"});

  const Outcome selected =
      ide(OptionsWithTheCodeModules + std::vector<std::string>{"click frmAddIn \"&Quendrilax\"", "diff"});
  EXPECT_EQ(selected.err, "ide: the changes to Module1, Customer are not saved\n");
  EXPECT_EQ(linesWith(selected.out, "+++ "), (std::vector<std::string>{"+++ b/Module1.bas", "+++ b/Customer.cls"}));
}

// Another project over unsaved changes: a script has to give them up in so many words.
TEST_F(WithTheAddIn, AnotherProjectOverUnsavedChangesIsRefusedUnlessTheyAreDiscarded) {
  const std::vector<std::string> processed{"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\""};
  const Outcome refused = ide(processed + std::vector<std::string>{"project Example.vbp", "diff"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "project: the changes to Module1 are not saved: save them first, or give them up with project Example.vbp "
            "discard\nide: the changes to Module1 are not saved\n");
  const Outcome discarded = ide(processed + std::vector<std::string>{"project Example.vbp discard", "diff"});
  EXPECT_EQ(discarded.status, 0);
  EXPECT_EQ(discarded.err, "");
  EXPECT_EQ(linesWith(discarded.out, "+++ "), std::vector<std::string>{});
}

// As on Windows, a window that is shown gets the focus: the main window fills its module list
// when the menu opens it, without a focus command.
TEST_F(WithTheAddIn, AShownWindowGetsTheFocus) {
  const Outcome shown = ide({"menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"", "controls frmAddIn",
                             "deselect frmAddIn lst *", "select frmAddIn lst Customer",
                             "click frmAddIn \"&Quendrilax\"", "select frmAddIn lst *", "show frmAddIn", "diff"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(linesWith(shown.out, "frmAddIn: "),
            (std::vector<std::string>{"frmAddIn: Working on Customer",
                                      "frmAddIn: Customer Complete.  Module:1, Headers:3, Footers:3"}));
  EXPECT_EQ(linesWith(shown.out, "+++ "), std::vector<std::string>{"+++ b/Customer.cls"});
  for (const char* entry : {"[x] frmMain", "[x] Module1", "[x] Customer", "[x] MDIMain"})
    EXPECT_EQ(linesWith(shown.out, entry).size(), 1u) << entry;
  EXPECT_EQ(linesWith(shown.out, "cmd(2)\tCommandButton\t\"&Quendrilax\"\tpic(0) 120,120 1215x375"),
            std::vector<std::string>{"cmd(2)\tCommandButton\t\"&Quendrilax\"\tpic(0) 120,120 1215x375"});
}

TEST_F(WithTheAddIn, TheSavedFilesHoldTheHeadersAndFootersAndASecondRunAddsNothing) {
  const std::vector<std::string> processAndSave =
      OptionsWithTheCodeModules + std::vector<std::string>{"click frmAddIn \"&Quendrilax\"", Status, "save", "diff"};
  const Outcome first = ide(processAndSave);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(linesWith(first.out, "Complete."),
            (std::vector<std::string>{"frmAddIn: Module1 Complete.  Module:1, Headers:2, Footers:2",
                                      "frmAddIn: Customer Complete.  Module:1, Headers:3, Footers:3",
                                      "\"Customer Complete.  Module:1, Headers:3, Footers:3\""}));
  const std::string module = projectFile("Module1.bas");
  EXPECT_NE(module.find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);
  EXPECT_NE(module.find("\tCONST sPROCEDURE As String = \"FullName\"\r\n"), std::string::npos);
  EXPECT_NE(module.find("\t'\r\nEnd Function\r\n"), std::string::npos);
  EXPECT_NE(projectFile("Customer.cls").find("Private Const msMODULE As String = \"Customer\""), std::string::npos);

  const Outcome second = ide(processAndSave);
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(linesWith(second.out, "Complete."),
            (std::vector<std::string>{"frmAddIn: Module1 Complete.  Module:0, Headers:0, Footers:0",
                                      "frmAddIn: Customer Complete.  Module:0, Headers:0, Footers:0",
                                      "\"Customer Complete.  Module:0, Headers:0, Footers:0\""}));
  EXPECT_EQ(linesWith(second.out, "+++ "), std::vector<std::string>{});
  EXPECT_EQ(projectFile("Module1.bas"), module);
}

// A script's save writes without a word unless asked with -v, which names the files written.
TEST_F(WithTheAddIn, AScriptsSaveIsSilentUnlessAskedToTell) {
  const Outcome saved = ide({"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\"", "save",
                             "code Customer", "click frmAddIn \"&Quendrilax\"", "save -v", "save -v"});
  EXPECT_EQ(saved.err, "");
  EXPECT_EQ(linesWith(saved.out, "save"), (std::vector<std::string>{"saved Customer.cls", "nothing to save"}));
  EXPECT_EQ(ide({"save -x"}).err, "save: usage: save [-v]\n");
}

TEST_F(WithTheAddIn, TheMainWindowReopensAtTheNextStartWhenItWasOpenAtDisconnectionButNotAfterExit) {
  const struct {
    std::vector<std::string> commands;
    std::string nextStart;
  } cases[] = {
      {{"menu Add-Ins Quendrilax"}, About + Main},
      {{"click frmAddIn E&xit"}, About},
      {{"menu Add-Ins Quendrilax", "close frmAddIn"}, About + Main},
      {{}, About + Main},
  };
  for (const auto& c : cases) {
    const Outcome run = ide(c.commands);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ide({"windows"}).out, c.nextStart) << c.commands.size();
  }
}

TEST_F(WithTheAddIn, AnAddInConnectedByAnotherProgramHasNoMenuEntry) {
  writeFile(platformDir() / "Windows/vbaddin.ini", "[Add-Ins32]\r\nQuendrilax.Connect=0\r\n");
  const Outcome external =
      ide({"windows", "connect Quendrilax.Connect external", "windows", "menu Add-Ins Quendrilax"});
  EXPECT_EQ(external.status, 1);
  EXPECT_EQ(external.out, About);
  EXPECT_EQ(external.err, "menu: the command bar Add-Ins has no entry Quendrilax\n");

  const Outcome afterStart = ide({"connect Quendrilax.Connect", "menu Add-Ins Quendrilax", "windows",
                                  "disconnect Quendrilax.Connect", "menu Add-Ins Quendrilax"});
  EXPECT_EQ(afterStart.status, 1);
  EXPECT_EQ(afterStart.out, About + Main);
  EXPECT_EQ(afterStart.err, "menu: the command bar Add-Ins has no entry Quendrilax\n");
}

// Another program's connection cannot show the window, so it leaves the user's choice alone:
// the window that was open at the last end opens again at the next start.
TEST_F(WithTheAddIn, AConnectionByAnotherProgramKeepsTheStoredChoice) {
  const std::string list = platformDir() / "Windows/vbaddin.ini";
  auto stored = [&] {
    return linesWith(tests::support::readFile(platformDir() / "registry/HKEY_CURRENT_USER.hive"), "DisplayOnConnect");
  };
  EXPECT_EQ(ide({"menu Add-Ins Quendrilax"}).err, "");
  EXPECT_EQ(stored(), std::vector<std::string>{"\"DisplayOnConnect\"=\"1\""});

  writeFile(list, "[Add-Ins32]\r\nQuendrilax.Connect=0\r\n");
  const Outcome external = ide({"connect Quendrilax.Connect external", "windows", "disconnect Quendrilax.Connect"});
  EXPECT_EQ(external.err, "");
  EXPECT_EQ(external.out, About);
  EXPECT_EQ(stored(), std::vector<std::string>{"\"DisplayOnConnect\"=\"1\""});

  writeFile(list, "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n");
  EXPECT_EQ(ide({"windows"}).out, About + Main);
}

// The IDE started without a project: the main window opens and gets the focus with an empty
// module list, and no error box.
TEST_F(WithTheAddIn, WithoutAProjectTheMainWindowOpensWithAnEmptyListAndNoErrorBox) {
  const Outcome started =
      run(program("ide"), {"-c", "menu Add-Ins Quendrilax", "-c", "click frmAddIn \"&Options >>\"", "-c",
                           "focus frmAddIn", "-c", "get frmAddIn lst ListCount", "-c", "windows"});
  EXPECT_EQ(started.err, "");
  EXPECT_EQ(started.status, 0);
  EXPECT_EQ(started.out, "\"0\"\n" + About + Main);
}

// The add-in's program still runs after a disconnection while its About box is open: the next
// connection is served by it and brings the one box up again, which one OK closes.
TEST_F(WithTheAddIn, AReconnectionIsServedByTheProgramThatStillRuns) {
  const Outcome reconnected = ide({"disconnect Quendrilax.Connect", "windows", "connect Quendrilax.Connect", "windows",
                                   "click frmAbout OK", "windows", "menu Add-Ins Quendrilax", "windows"});
  EXPECT_EQ(reconnected.err, "");
  EXPECT_EQ(reconnected.out, About + About + Main);
}

// On a screen lower than the window with its options shown, the window is centred across but
// its caption bar stays on the screen, at the top, where it can be dragged; the picture shows
// what lies on the screen.
TEST_F(WithTheAddIn, OnASmallScreenTheMainWindowKeepsItsCaptionOnTheScreen) {
  const Outcome small = run(program("ide"), {"--screen", "640x480", "Example.vbp", "-c", "menu Add-Ins Quendrilax",
                                             "-c", "get frmAddIn Top", "-c", "click frmAddIn \"&Options >>\"", "-c",
                                             "get frmAddIn Top", "-c", "get frmAddIn Left", "-c", "show frmAddIn"});
  EXPECT_EQ(small.err, "");
  // 480 pixels are 7200 twips: (7200 - 1320) / 2, then 0 for the window 8745 high; (9600 - 8175) / 2.
  ASSERT_TRUE(small.out.starts_with("\"2940\"\n\"0\"\n\"712\"\n")) << small.out;
  const std::vector<std::string> picture = linesWith(small.out, "");
  ASSERT_GE(picture.size(), 4u);
  EXPECT_TRUE(picture[3].starts_with("+- Quendrilax  Version 1.0.15 ")) << picture[3];
  EXPECT_EQ(picture.size() - 3, 37u);  // down to the screen's bottom, 7200 twips in rows of 195
}

// In a script the error box fails the command that showed it: the script goes on, and ends
// with exit status 1, naming the command.
TEST_F(WithTheAddIn, AnErrorDuringACommandShowsTheErrorBoxWithTheWholeSourcePathAndTheScriptGoesOnAndFails) {
  const Outcome failed = ide({"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"",
                              "type frmAddIn txt(1) \"\\r\\n    %fShowError\\r\\n    Exit %t\\r\\n\"",
                              "click frmAddIn cmd(4)", "click frmAddIn \"&Quendrilax\"", Status, "windows"});
  EXPECT_EQ(failed.err,
            "ide: click frmAddIn \"&Quendrilax\": the add-in showed an error box\n"
            "ide: the changes to Module1 are not saved\n");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out,
            "frmAddIn: Working on Module1\n"
            "[MsgBox \"Error\" style 48]\n"
            "Error: 5\n"
            "Description: Invalid procedure call or argument\n"
            "Source: Quendrilax..frmAddIn.IntelligentSelectiveDelete..frmAddIn.Substitute..frmAddIn.DoIt\n"
            "\n"
            "From: frmAddIn.cmd_Click\n"
            "[end]\n"
            "\"Working on Module1\"\n" +
                About + Main);
}

TEST_F(WithTheAddIn, InputAWindowRefusesStopsTheScript) {
  const Outcome refused = ide({"type frmAddIn txt(1) x", "windows"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "type: there is no window frmAddIn\n");

  const Outcome hidden = ide({"menu Add-Ins Quendrilax", "type frmAddIn txt(1) x", "windows"});
  EXPECT_EQ(hidden.status, 1);
  EXPECT_EQ(hidden.err, "type: frmAddIn ignored it: txt(1) is out of sight\n");
}

TEST_F(WithTheAddIn, WindowCommandsSayWhatWasWrong) {
  const struct {
    std::string command, said;
  } cases[] = {
      {"get frmAbout Nosuch", "get: frmAbout has no property Nosuch\n"},
      {"get frmAbout cmd Nosuch", "get: the control cmd of frmAbout has no property Nosuch\n"},
      {"drag frmAbout nan 3000", "drag: WIDTH is not a number of twips: nan\n"},
      {"drag frmAbout 3000 inf", "drag: HEIGHT is not a number of twips: inf\n"},
      {"drag frmAbout 1e39 0 move", "drag: LEFT is not a number of twips: 1e39\n"},
  };
  for (const auto& c : cases) {
    const Outcome failed = ide({c.command, "windows"});
    EXPECT_EQ(failed.status, 1) << c.command;
    EXPECT_EQ(failed.out, "") << c.command;
    EXPECT_EQ(failed.err, c.said);
  }
}

TEST_F(WithTheAddIn, AWindowDraggedOffTheScreenIsNotDrawn) {
  const Outcome dragged = ide({"drag frmAbout 1e9 0 move", "show", "get frmAbout Left"});
  EXPECT_EQ(dragged.err, "");
  EXPECT_EQ(dragged.out, "what is shown lies off the screen\n\"1000000000\"\n");
}

TEST_F(WithTheAddIn, TheMainWindowDraggedFarLargerThanTheScreenKeepsItsFixedSize) {
  const Outcome dragged =
      ide({"menu Add-Ins Quendrilax", "drag frmAddIn 1e30 1e30", "get frmAddIn Width", "get frmAddIn Height"});
  EXPECT_EQ(dragged.err, "");
  EXPECT_EQ(dragged.out, "\"4215\"\n\"1320\"\n");
}

}  // namespace
}  // namespace ide::endtoend
