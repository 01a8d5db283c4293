// The ide program run as a user runs it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ide/base/test_folder.h"
#include "tests/support/programs.h"

namespace ide {
namespace {

using Result = tests::support::ProgramRun;

// Each test starts the real executable, so argument reading, exit status and both output streams
// are checked together. GoogleTest builds a new fixture for each test, so edits and files made in
// one test's copy of the sample do not reach another.
class IdeProgramTest : public ::testing::Test {
 protected:
  // Runs ide with the arguments in the sample project's folder, stdin from input, on a
  // platform folder of its own: no add-in is listed there.
  Result ide(const std::vector<std::string>& args, std::string_view input = {}) const {
    // A named local lasts until the return expression has been evaluated, so the variable is still
    // set while the program runs.
    const tests::support::ScopedEnv platform("PLATFORM_DIR", folder.path("platform").c_str());
    return tests::support::runProgram(tests::support::program("ide"), args, folder.path("sample"), input);
  }

  // Must stay above vbp: members are initialised in declaration order, and vbp's initialiser
  // copies the sample into this folder.
  test_support::TestFolder folder;
  std::filesystem::path vbp = folder.copySample();
};

// The expected texts hold only what a code pane shows: no Attribute lines, line ends as plain
// newlines, and characters beyond ASCII as UTF-8 whatever the code page of the files.
TEST_F(IdeProgramTest, LinesPrintsWhatTheVbIdeShows) {
  const struct {
    std::string component, lines;
  } cases[] = {
      {"Utilities",
       "Option Explicit\n\n' Helpers for the whole program\nPublic Function Twice(ByVal n As Long) As Long\n"
       "    Twice = 2 * n\nEnd Function\n\nPublic Sub Greet(ByVal sName As String)\n"
       "    MsgBox \"Grüße, \" & sName & \" – £5\"\nEnd Sub\n"},
      {"Counter",
       "Option Explicit\nPrivate mValue As Long\nPublic Event Changed()\n\nPublic Property Get Value() As Long\n"
       "    Value = mValue\nEnd Property\n\nPublic Sub Bump()\n    mValue = mValue + 1\n    RaiseEvent Changed\nEnd "
       "Sub\n"},
      {"frmMain",
       "Option Explicit\n\nPrivate Sub cmd_Click(Index As Integer)\n    Select Case Index\n    Case 0: Unload Me\n"
       "    End Select\nEnd Sub\n"},
      {"MDIForm1", "Private Sub MDIForm_Load()\n    Caption = App.Title\nEnd Sub\n"},
      {"UserControl1", "Public Property Get Caption() As String\n    Caption = lblCaption.Caption\nEnd Property\n"},
      {"PropertyPage1",
       "Private Sub PropertyPage_ApplyChanges()\n    SelectedControls(0).Caption = txtCaption.Text\nEnd Sub\n"},
      {"UserForm1", "Private Sub UserForm_Click()\n    Me.Hide\nEnd Sub\n"},
  };
  for (const auto& c : cases) {
    const Result r = ide({"Sample.vbp", "-c", "lines " + c.component});
    EXPECT_EQ(r.status, 0) << c.component;
    EXPECT_EQ(r.out, c.lines) << c.component;
    EXPECT_EQ(r.err, "") << c.component;
  }
}

// Commands can come from -c, from a script file or from standard input. Each way must stop at the
// first failure, keep the output made until then and exit with 1.
TEST_F(IdeProgramTest, AFailingCommandStopsTheScriptWithStatus1) {
  const Result fromC = ide({"Sample.vbp", "-c", "components", "-c", "lines NoSuch", "-c", "components"});
  EXPECT_EQ(fromC.status, 1);
  // Position 0 pins the first listing to the very start of the output. The next check searches
  // from position 1, so only a second listing could match it.
  EXPECT_EQ(fromC.out.find("Utilities\tModule\n"), 0u);
  EXPECT_EQ(fromC.out.find("Utilities", 1), std::string::npos);  // the third command did not run
  EXPECT_EQ(fromC.err, "lines: the project has no component NoSuch\n");

  // The lines end in CR LF, and the CR must be taken off before a line is split, or the component
  // would be looked up with a CR in its name. The comment line does nothing, the first lines
  // command prints, and code NoSuch fails, so the text appears once and not twice.
  folder.write("sample/script.txt", "# a script\r\nlines MDIForm1\r\ncode NoSuch\r\nlines MDIForm1\r\n");
  const Result fromScript = ide({"Sample.vbp", "--script", "script.txt"});
  EXPECT_EQ(fromScript.status, 1);
  EXPECT_EQ(fromScript.out, "Private Sub MDIForm_Load()\n    Caption = App.Title\nEnd Sub\n");

  // With no arguments the commands are read from standard input, and the project is opened by a
  // command. nocode and save succeed silently, so the output stays empty unless the lines command
  // after the failing one runs.
  const Result fromStdin = ide({}, "project Sample.vbp\nnocode\nsave\nfrobnicate\nlines MDIForm1\n");
  EXPECT_EQ(fromStdin.status, 1);
  EXPECT_EQ(fromStdin.out, "");  // no prompt when standard input is no terminal
  EXPECT_EQ(fromStdin.err, "unknown command: frobnicate (help lists the commands)\n");
}

// quit is a success, so the status is 0. The command after it would fail with status 1 if it ran,
// which is how the test would notice it.
TEST_F(IdeProgramTest, QuitEndsBeforeTheRest) {
  const Result r = ide({"Sample.vbp", "-c", "quit", "-c", "lines NoSuch"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Standard input goes through the line loop of a script, which checks for quitting before it
  // reads the next line; the -c commands above are checked in a loop of their own.
  EXPECT_EQ(ide({"Sample.vbp"}, "lines MDIForm1\nquit\nlines NoSuch\n").status, 0);
}

// Contents alone would not show a save that rewrites a file with the same bytes, so the time of
// the last write is compared too.
TEST_F(IdeProgramTest, DiffAndSaveOfAnUnchangedProjectLeaveEveryFileAsItWas) {
  std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> before;
  // The keys are full paths, which last_write_time needs later. folder.read takes names relative
  // to the test folder, hence the conversion at each read.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path("sample")))
    if (entry.is_regular_file())
      before[entry.path().string()] = {folder.read(entry.path().lexically_relative(folder.path()).string()),
                                       entry.last_write_time()};
  // One diff comes before the save and one after it, so neither loading nor saving may make a
  // module count as changed.
  const Result r = ide({"Sample.vbp", "-c", "diff", "-c", "save", "-c", "diff Counter"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  for (const auto& [path, content] : before) {
    EXPECT_EQ(folder.read(std::filesystem::path(path).lexically_relative(folder.path()).string()), content.first)
        << path;
    EXPECT_EQ(std::filesystem::last_write_time(path), content.second) << path;
  }
}

// What main prints after the message of a usage error. The error stream is compared whole, so this
// must match the usage text in main.cpp character for character.
const std::string Usage =
    "usage: ide [--codepage N] [--addin-timeout SECONDS] [--screen WIDTHxHEIGHT] [PROJECT.vbp] [-c COMMAND]... "
    "[--script FILE] (ide --help tells more)\n";

// The status tells the kinds of trouble apart: 2 when the command line itself is wrong, 1 when a
// well-formed start fails, and 0 when the project opens with only a warning.
TEST_F(IdeProgramTest, BadStartsAreClearErrors) {
  folder.write("sample/Broken.vbp", "Type=Exe\r\nModule=M; Nowhere.bas\r\n");
  // The size 0x480 is split at its x into 0 and 480, and the width is checked first, so the
  // message names 0. 640 has no x and is refused as a whole. The name forms is a folder, which
  // would open as a stream and read as an empty script if it were not refused.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"Broken.vbp", "-c", "components"}, 0, "warning: Broken.vbp line 2: Nowhere.bas: file not found; left out\n"},
      {{"forms/frmMain.frm"}, 1, "ide: forms/frmMain.frm: not a project file (a .vbp has a Type= line)\n"},
      {{"Missing.vbp"}, 1, "ide: Missing.vbp: file not found\n"},
      {{"--codepage", "4242", "Sample.vbp"}, 1, "ide: code page 4242 is not known to this system\n"},
      {{"--script", "none.txt"}, 1, "ide: none.txt: the script cannot be read\n"},
      {{"--script", "forms"}, 1, "ide: forms: the script cannot be read\n"},
      {{"--codepage", "x"}, 2, "ide: --codepage: x is not a whole number of 1 or more\n" + Usage},
      {{"a.vbp", "b.vbp"}, 2, "ide: b.vbp: one project at a time\n" + Usage},
      {{"-c"}, 2, "ide: -c: COMMAND missing\n" + Usage},
      {{"--addin-timeout", "0"}, 2, "ide: --addin-timeout: 0 is not a whole number of 1 or more\n" + Usage},
      {{"--screen", "640"}, 2, "ide: --screen: 640 is not WIDTHxHEIGHT in pixels\n" + Usage},
      {{"--screen", "0x480"}, 2, "ide: --screen: 0 is not a whole number of 1 or more\n" + Usage},
  };
  for (const auto& c : cases) {
    const Result r = ide(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

// Help is printed while the arguments are read, and main returns before it makes a session, so no
// project or add-in is involved.
TEST_F(IdeProgramTest, HelpTellsTheUsageAndTheCommands) {
  const Result r = ide({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("usage: ide [--codepage N]")) << r.out;
  // The leading newline ties each match to the start of a line. The first sample comes from the
  // option table and the others from the command list, so both parts must be there.
  for (const char* command : {"\n  --script FILE ", "\nproject [FILE.vbp [discard]]", "\ncontrols WINDOW", "\nquit "})
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
}

TEST_F(IdeProgramTest, OtherCodePages) {
  // The program runs in the sample folder while the module lies in sample/ru, so Ru.bas must be
  // looked up beside the project file and not in the current folder.
  folder.write("sample/ru/Ru.vbp", "Type=Exe\r\nModule=Ru; Ru.bas\r\n");
  // The six bytes in the message box text are the Russian word expected below when read as code
  // page 1251; under the default 1252 they would come out as other letters.
  folder.write("sample/ru/Ru.bas", "Attribute VB_Name = \"Ru\"\r\nMsgBox \"\xCF\xF0\xE8\xE2\xE5\xF2\"\r\n");
  const Result r = ide({"--codepage", "1251", "ru/Ru.vbp", "-c", "lines Ru"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "MsgBox \"Привет\"\n");
}

}  // namespace
}  // namespace ide
