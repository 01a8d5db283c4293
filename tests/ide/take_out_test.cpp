// quendrilax-run taking out what it put in, keeping names up to date and moving a project to
// new templates, on the example project through the IDE and the add-in in its own process.

#include <gtest/gtest.h>

#include <map>

#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

namespace fs = std::filesystem;

// These tests run quendrilax-run on the example project and compare whole files before and after,
// so that a single byte left behind or lost fails them. Progress and totals are read from standard
// error, and the diffs that --check prints are read from standard output. Several tests run the
// program more than once, each run starting from the files the last one left, so the order of the
// steps matters. The list names the project's seven module files, the same seven that the expected
// totals count.
const std::vector<std::string> kFiles{"frmMain.frm", "Module1.bas", "Customer.cls", "MDIMain.frm",
                                      "Ledger.bas",  "Native.bas",  "Drawing.bas"};

class TakeOut : public IdeEndToEnd {
 protected:
  void SetUp() override { ASSERT_EQ(registerAddIn().status, 0); }

  Outcome batch(const std::vector<std::string>& args) const { return run(program("quendrilax-run"), args); }
  // A snapshot of the files by name; comparing two of them compares every byte of all seven files.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> all;
    for (const std::string& file : kFiles) all[file] = projectFile(file);
    return all;
  }
  // Writes a set of three templates into a folder inside the project and returns its path, ready
  // to be given to --templates or --replace.
  fs::path templates(std::string_view name, std::string_view module, std::string_view header,
                     std::string_view footer) const {
    fs::path folder = project(name);
    writeFile(folder / "module.txt", module);
    writeFile(folder / "header.txt", header);
    writeFile(folder / "footer.txt", footer);
    return folder;
  }
  // Replaces every occurrence and goes on after the inserted text, so a replacement that contains
  // the text sought, as when a remark is added to a line, is not replaced again. The text sought
  // must not be empty, or the loop would not end. When it is not found the file keeps its text and
  // no failure is reported.
  void replaceInFile(std::string_view file, std::string_view from, std::string_view to) const {
    std::string text = projectFile(file);
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    writeFile(project(file), text);
  }
};

TEST_F(TakeOut, TakingOutWhatProcessingPutInGivesBackTheOriginalBytes) {
  const std::map<std::string, std::string> original = files();
  ASSERT_EQ(batch({"Example.vbp"}).status, 0);
  // Without this, a run that changed nothing would let the later comparison with the original
  // succeed.
  ASSERT_NE(files(), original);

  const Outcome removed = batch({"Example.vbp", "--remove"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "");
  EXPECT_EQ(linesWith(removed.err, "quendrilax-run: "), std::vector<std::string>{});
  EXPECT_EQ(linesWith(removed.err, "Module1"),
            (std::vector<std::string>{"Removing from Module1", "Module1 Removed.  Module:1, Headers:2, Footers:2"}));
  EXPECT_EQ(
      linesWith(removed.err, "Total removed: "),
      std::vector<std::string>{"Total removed: 7 of 7 modules, 7 files written, Module:7, Headers:23, Footers:23"});
  EXPECT_EQ(files(), original);

  // Nothing is left to take out: no file is written.
  const auto written = fs::last_write_time(project("Module1.bas"));
  const Outcome again = batch({"Example.vbp", "--remove", "--check"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(linesWith(again.out, "+++ "), std::vector<std::string>{});
  EXPECT_EQ(batch({"Example.vbp", "--remove"}).status, 0);
  // Equal bytes would not show whether the file was written again with the same text; its
  // unchanged modification time does.
  EXPECT_EQ(fs::last_write_time(project("Module1.bas")), written);
  EXPECT_EQ(files(), original);
}

TEST_F(TakeOut, AnEditedHeaderKeepsItsProcedureAndIsNamedWithoutFailing) {
  ASSERT_EQ(batch({"Example.vbp", "Module1"}).status, 0);
  // The added remark makes this header differ from what processing wrote, while the one in
  // FullName stays as it was and can still be taken out.
  replaceInFile("Module1.bas", "CONST sPROCEDURE As String = \"Greet\"",
                "CONST sPROCEDURE As String = \"Greet\" ' mine");
  const Outcome removed = batch({"Example.vbp", "--remove", "Module1"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(linesWith(removed.err, "quendrilax-run: "),
            std::vector<std::string>{"quendrilax-run: Module1: left 1 with edited headers or footers: Greet"});
  const std::string module = projectFile("Module1.bas");
  EXPECT_NE(module.find("\"Greet\" ' mine"), std::string::npos);
  EXPECT_EQ(module.find("\"FullName\""), std::string::npos);
  EXPECT_NE(module.find("Private Const msMODULE"), std::string::npos);  // the footer left uses it
}

TEST_F(TakeOut, ARunBringsRenamedProceduresAndModulesUpToDateAndCheckSeesThem) {
  ASSERT_EQ(batch({"Example.vbp"}).status, 0);
  // This must come before the module is renamed: done afterwards, it would turn "Greetings" into
  // "SayHelloings". It changes the procedure and the name in its header together, so only msMODULE
  // is out of date at the check, hence Names:1.
  replaceInFile("Module1.bas", "Greet", "SayHello");
  replaceInFile("Module1.bas", "Attribute VB_Name = \"Module1\"", "Attribute VB_Name = \"Greetings\"");
  replaceInFile("Example.vbp", "Module=Module1;", "Module=Greetings;");

  const Outcome check = batch({"Example.vbp", "--check"});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_EQ(linesWith(check.err, "Greetings Complete"),
            std::vector<std::string>{"Greetings Complete.  Module:0, Headers:0, Footers:0, Names:1"});
  EXPECT_EQ(linesWith(check.out, "+++ "), std::vector<std::string>{"+++ b/Module1.bas"});

  // Puts the old procedure name back into the header. The check wrote nothing, so msMODULE is
  // still out of date as well, and the run brings two names up to date, hence Names:2.
  replaceInFile("Module1.bas", "CONST sPROCEDURE As String = \"SayHello\"", "CONST sPROCEDURE As String = \"Greet\"");
  const Outcome synced = batch({"Example.vbp"});
  EXPECT_EQ(synced.status, 0) << synced.err;
  EXPECT_EQ(linesWith(synced.err, "Total: "),
            std::vector<std::string>{"Total: 7 of 7 modules, 1 file written, Module:0, Headers:0, Footers:0, Names:2"});
  const std::string module = projectFile("Module1.bas");
  EXPECT_NE(module.find("Private Const msMODULE As String = \"Greetings\"\r\n"), std::string::npos);
  EXPECT_NE(module.find("\tCONST sPROCEDURE As String = \"SayHello\"\r\n"), std::string::npos);
  EXPECT_NE(module.find("\tCONST sPROCEDURE As String = \"FullName\"\r\n"), std::string::npos);
  EXPECT_EQ(batch({"Example.vbp", "--check"}).status, 0);
}

TEST_F(TakeOut, ReplacingTemplatesGivesWhatTheNewOnesGiveTheOriginal) {
  const fs::path oldTemplates = templates("old", "' Module %o\n", "\t' Old header of %n\n", "\t' Old footer, %t\n");
  const fs::path newTemplates = templates("new", "' %o, since %d\n", "\t' %n (%t)\n\tOn Error GoTo Oops\n",
                                          "\tExit %t\nOops:\n\t%fShowError \"\", \"%o\", \"%n\"%f\n");
  const std::map<std::string, std::string> original = files();
  // The new templates applied to the original files give the result that replacing must reach; the
  // original bytes are then put back for the old templates.
  ASSERT_EQ(batch({"Example.vbp", "--templates", newTemplates.string()}).status, 0);
  const std::map<std::string, std::string> direct = files();
  for (const std::string& file : kFiles) writeFile(project(file), original.at(file));

  // The old templates set no handler: they go into the two procedures that have their own too.
  ASSERT_EQ(batch({"Example.vbp", "--templates", oldTemplates.string()}).status, 0);
  const Outcome check =
      batch({"Example.vbp", "--check", "--replace", oldTemplates.string(), "--templates", newTemplates.string()});
  EXPECT_EQ(check.status, 1) << check.err;
  // The old templates went into 25 procedures. The new ones set an error handler and so pass over
  // the two that have their own, which leaves 23.
  EXPECT_EQ(
      linesWith(check.err, "Total"),
      (std::vector<std::string>{"Total removed: 7 of 7 modules, Module:7, Headers:25, Footers:25",
                                "Total: 7 of 7 modules, 7 files would be written, Module:7, Headers:23, Footers:23"}));
  EXPECT_EQ(linesWith(check.out, "+++ ").size(), kFiles.size());

  // The check before this left the files with the old templates in them, so this run starts from
  // the same state and really writes.
  const Outcome replaced =
      batch({"Example.vbp", "--replace", oldTemplates.string(), "--templates", newTemplates.string()});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(files(), direct);
}

}  // namespace
}  // namespace ide::endtoend
