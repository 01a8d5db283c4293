/*
 * Drives the interpreter in process: each test feeds it lines and compares what arrives in two
 * string streams. Modules are mostly edited as an add-in would do it, by choosing one with the
 * code command and calling InsertLines on the active code pane's module through automation. The
 * tests then look at the diff, the saved files or the session's own state.
 */
#include "platform/ide/shell/interpreter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/ide/base/test_folder.h"
#include "platform/ide/shell/commands.h"

namespace ide {
namespace {

using automation::call;
using automation::get;

class InterpreterTest : public ::testing::Test {
 protected:
  // The session keeps references to out and err, and the interpreter one to the session, so the
  // members must stay declared in that order. The session gets no stream for answers here, so it
  // cannot ask whether to save.
  InterpreterTest() : session(CodePage(), out, err), interpreter(session, projectCommands()) {}

  // Runs the line; what it wrote on standard output, or "failed: " and what it wrote on the
  // error stream.
  std::string run(std::string_view line) {
    // Both streams are emptied first, so the result belongs to this line alone.
    out.str({});
    err.str({});
    const bool done = interpreter.runLine(line);
    // Checked on each line a test runs: success must leave the error stream empty, and failure
    // must say something there.
    EXPECT_EQ(done, err.str().empty()) << line;
    return done ? out.str() : "failed: " + err.str();
  }
  // Fetched anew at each call, so it follows the latest code command.
  vb::Variant activeModule() const { return get(get(session.vbeObject(), "ActiveCodePane"), "CodeModule"); }

  test_support::TestFolder folder;
  automation::Apartment apartment;
  std::ostringstream out, err;
  Session session;
  Interpreter interpreter;
};

// The checks run in order: splitting, the command's name, the number of arguments. Only the last
// line reaches its command, which is why its message starts with the command's name.
TEST_F(InterpreterTest, LinesAreCheckedBeforeTheCommandRuns) {
  EXPECT_EQ(run(""), "");
  EXPECT_EQ(run("# components"), "");
  EXPECT_EQ(run("frobnicate now"), "failed: unknown command: frobnicate (help lists the commands)\n");
  EXPECT_EQ(run("lines"), "failed: usage: lines NAME\n");
  EXPECT_EQ(run("code a b"), "failed: usage: code NAME\n");
  EXPECT_EQ(run("lines \"open"), "failed: a quote is not closed: lines \"open\n");
  EXPECT_EQ(run("components"), "failed: components: no project is open\n");
}

TEST_F(InterpreterTest, ProjectComponentsAndLines) {
  const auto vbp = folder.copySample();
  // The quotes keep the path one word even if the temporary folder has a space in its name.
  EXPECT_EQ(run("project \"" + vbp.string() + "\""), "");
  EXPECT_EQ(run("project"), "Sample\t" + vbp.string() + "\n");
  EXPECT_EQ(run("components"),
            "Utilities\tModule\nCounter\tClass\nfrmMain\tForm\nMDIForm1\tMDIForm\nUserControl1\tUserControl\n"
            "PropertyPage1\tPropertyPage\nUserForm1\tDesigner\n");
  EXPECT_EQ(run("lines MDIForm1"), "Private Sub MDIForm_Load()\n    Caption = App.Title\nEnd Sub\n");
  EXPECT_EQ(run("lines NoSuch"), "failed: lines: the project has no component NoSuch\n");
  // The new project is loaded in full before it replaces the open one, so a missing file fails
  // while the old one is still in place.
  EXPECT_EQ(run("project " + folder.path("none.vbp").string()),
            "failed: project: " + folder.path("none.vbp").string() + ": file not found\n");
  EXPECT_EQ(run("project"), "Sample\t" + vbp.string() + "\n");  // the open project stays
}

TEST_F(InterpreterTest, CodeAndNocodeSetTheActiveCodePane) {
  run("project " + folder.copySample().string());
  EXPECT_EQ(run("code Counter"), "");
  EXPECT_EQ(get(activeModule(), "Name").toString(), "Counter");
  // The name is looked up before the pane changes, so a failure leaves Counter active.
  EXPECT_EQ(run("code NoSuch"), "failed: code: the project has no component NoSuch\n");
  EXPECT_EQ(get(activeModule(), "Name").toString(), "Counter");
  EXPECT_EQ(run("nocode"), "");
  EXPECT_TRUE(get(session.vbeObject(), "ActiveCodePane").isNothing());
}

TEST_F(InterpreterTest, DiffShowsUnsavedChangesUntilSaved) {
  run("project " + folder.copySample().string());
  EXPECT_EQ(run("diff"), "");
  run("code Counter");
  // Line numbers count from 1 and only over lines the pane shows, so 5 is the Property Get line
  // and the text goes in above it. The CR LF within the text makes two lines of it.
  call(activeModule(), "InsertLines", {5, "' The current value\r\n' of the counter"});
  run("code frmMain");
  call(activeModule(), "InsertLines", {1, "' Main window"});
  // Three lines of context on each side give the old range 2 to 7, written 2,6; the two new lines
  // make it 2,8.
  EXPECT_EQ(
      run("diff Counter"),
      "--- a/Counter.cls\n+++ b/Counter.cls\n@@ -2,6 +2,8 @@\n Private mValue As Long\n Public Event Changed()\n \n"
      "+' The current value\n+' of the counter\n Public Property Get Value() As Long\n     Value = mValue\n"
      " End Property\n");
  EXPECT_EQ(run("diff frmMain"),
            "--- a/forms/frmMain.frm\n+++ b/forms/frmMain.frm\n@@ -1,3 +1,4 @@\n+' Main window\n Option Explicit\n \n"
            " Private Sub cmd_Click(Index As Integer)\n");
  EXPECT_EQ(run("diff Utilities"), "");
  EXPECT_EQ(run("diff").find("--- a/Counter.cls"), 0u);
  EXPECT_NE(run("diff").find("--- a/forms/frmMain.frm"), std::string::npos);

  EXPECT_EQ(run("save"), "");
  EXPECT_EQ(run("diff"), "");
  // The Attribute lines, which the pane does not show, must keep their places around the inserted
  // text, and the new lines must get the file's CR LF ends.
  EXPECT_NE(folder.read("sample/Counter.cls")
                .find("Attribute Changed.VB_Description = \"Raised when the value changes\"\r\n\r\n"
                      "' The current value\r\n' of the counter\r\nPublic Property Get Value() As Long\r\n"
                      "Attribute Value.VB_UserMemId = 0\r\n"),
            std::string::npos);
}

// A module that cannot be written must not keep the others from being saved.
TEST_F(InterpreterTest, SaveSaysWhichModulesItCouldNotWrite) {
  run("project " + folder.copySample().string());
  run("code Utilities");
  // Code page 1252 has no Greek capital omega, so this module cannot be written.
  call(activeModule(), "InsertLines", {1, "' Ω"});
  run("code Counter");
  call(activeModule(), "InsertLines", {1, "' fine"});
  const std::string module = folder.path("sample/Module1.bas").string();
  EXPECT_EQ(run("save"), "failed: save: not every module was written\n  " + module +
                             " line 2: the text cannot be written in code page 1252\n");
  EXPECT_TRUE(folder.read("sample/Counter.cls").find("' fine") != std::string::npos);
  // Only the module that was written stops counting as changed; the edit to the other one is still
  // pending.
  EXPECT_EQ(run("diff Counter"), "");
  EXPECT_NE(run("diff Utilities"), "");
}

// quit only marks the session as quitting; the loops that read commands look at the mark and stop.
TEST_F(InterpreterTest, QuitEndsTheSession) {
  EXPECT_FALSE(session.quitting());
  EXPECT_EQ(run("quit"), "");
  EXPECT_TRUE(session.quitting());
}

// Without a terminal nobody can be asked whether to save: opening another project over
// unsaved changes is refused unless the command gives them up.
TEST_F(InterpreterTest, AnotherProjectOverUnsavedChangesOnlyWhenTheyAreGivenUp) {
  const auto vbp = folder.copySample();
  const std::string other = folder.write("Other.vbp", "Type=Exe\r\n").string();
  ASSERT_EQ(run("project \"" + vbp.string() + "\""), "");
  // Edited in reverse on purpose of the check below: the names come in the project's order, not in
  // the order of the edits.
  session.project().components[1].file->insertLines(0, {"' mine"});
  session.project().components[0].file->insertLines(0, {"' mine"});
  EXPECT_EQ(run("project \"" + other + "\""),
            "failed: project: the changes to Utilities, Counter are not saved: save them first, or give them up "
            "with project " +
                other + " discard\n");
  EXPECT_EQ(run("project"), "Sample\t" + vbp.string() + "\n");
  EXPECT_EQ(session.changedModules(), (std::vector<std::string>{"Utilities", "Counter"}));
  // Two arguments are within the command's limits, so the line passes the interpreter's check and
  // the command itself refuses the word. That puts its name in front of the usage.
  EXPECT_EQ(run("project \"" + other + "\" keep"), "failed: project: usage: project [FILE.vbp [discard]]\n");
  EXPECT_EQ(run("project \"" + other + "\" discard"), "");
  EXPECT_EQ(run("project"), "Other\t" + other + "\n");
}

}  // namespace
}  // namespace ide
