// quendrilax-run on the example project, through the IDE and the add-in in its own process,
// as a team runs a formatter: projects, groups, folders and module files; the templates of
// the repository, of a folder or the defaults (the user's own settings untouched); a patch
// that patch -p1 and git apply take; the exit statuses 0, 1 and 2.

#include <gtest/gtest.h>

#include <map>

#include "platform/win32/registry.h"
#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

namespace fs = std::filesystem;

// The error box's footer: "%f" without its pair makes the add-in fail on every procedure.
constexpr std::string_view kFailingFooter = "\n    %fShowError\n    Exit %t\n";

// Every file below the folder, by its path relative to it, with its bytes.
using Tree = std::map<std::string, std::string>;
// Keying by the path relative to the folder lets trees of two different folders compare equal.
// Comparing two maps then catches a changed byte as well as a missing or extra file; empty folders
// leave no entry and go unnoticed.
Tree treeOf(const fs::path& folder) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      tree[entry.path().lexically_relative(folder).generic_string()] = tests::support::readFile(entry.path());
  return tree;
}

// The patch's lines that name the example project's files, in project order, and more.
std::vector<std::string> examplePatched(const std::vector<std::string>& more = {}) {
  // The tests compare whole vectors, so the order counts: the example's seven files as its project
  // lists them, then the extra ones in the order the caller gives.
  std::vector<std::string> lines;
  for (const char* file :
       {"frmMain.frm", "Module1.bas", "Customer.cls", "MDIMain.frm", "Ledger.bas", "Native.bas", "Drawing.bas"})
    lines.push_back(std::string("+++ b/") + file);
  for (const std::string& file : more) lines.push_back("+++ b/" + file);
  return lines;
}

// Fixture for runs of quendrilax-run. Tests read the patch from an Outcome's out and the progress,
// totals and errors from its err, and compare snapshots of files or settings taken before and
// after a run.
class Batch : public IdeEndToEnd {
 protected:
  // A fatal failure here keeps the test's body from running, so a failed registration shows up
  // once and not as a string of misleading mismatches.
  void SetUp() override { ASSERT_EQ(registerAddIn().status, 0); }

  Outcome batch(const std::vector<std::string>& args) const { return run(program("quendrilax-run"), args); }
  // The whole hive file is returned, so comparing two calls shows a change to any stored setting,
  // not just to the templates.
  static std::string userSettings() {
    return tests::support::readFile(win32::registry::hiveFile(win32::HKEY_CURRENT_USER));
  }
  // Writes the three template files into a folder inside the project's own. A test that compares
  // project trees has to call this before it takes its first snapshot, or the new files count as a
  // change.
  fs::path templates(std::string_view module, std::string_view header, std::string_view footer) const {
    fs::path folder = project("templates");
    writeFile(folder / "module.txt", module);
    writeFile(folder / "header.txt", header);
    writeFile(folder / "footer.txt", footer);
    return folder;
  }
  // The folder that holds the project's folder: the repository's root.
  fs::path root() const { return project().parent_path().parent_path(); }
  // A copy of the project's folder as it is now, beside it.
  fs::path copyOfProject(std::string_view name) const {
    // The copy lies beside the project, not in it, so the recursive copy does not run into its own
    // output. The name must be a new one: without an overwrite option, fs::copy fails on a file
    // that exists.
    fs::path copy = root() / name;
    fs::copy(project(), copy, fs::copy_options::recursive);
    return copy;
  }
};

// Three runs on one project: a check that reports work, a run that saves it, and a check that
// finds none left. The last result depends on the save in the middle.
TEST_F(Batch, CheckProcessesEveryModuleAndCheckAgainFindsNothingToDo) {
  // A first interactive run stores the user's settings.
  ASSERT_EQ(ide({"menu Add-Ins Quendrilax"}).status, 0);
  // Taken after the interactive run, so that there are stored settings to compare; the comparison
  // at the end covers all three batch runs.
  const std::string settings = userSettings();
  const std::string module = projectFile("Module1.bas");

  const Outcome check = batch({"Example.vbp", "--check"});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_EQ(linesWith(check.out, "+++ "), examplePatched());
  // Standard output carries the patch alone, so it can be piped on; the progress lines go to
  // standard error.
  EXPECT_EQ(linesWith(check.out, "Working on "), std::vector<std::string>{});
  EXPECT_EQ(
      linesWith(check.err, "Total: "),
      std::vector<std::string>{"Total: 7 of 7 modules, 7 files would be written, Module:7, Headers:23, Footers:23"});
  // A check counts the files that would be written but leaves the disk as it was.
  EXPECT_EQ(projectFile("Module1.bas"), module);

  const Outcome save = batch({"Example.vbp"});
  EXPECT_EQ(save.status, 0) << save.err;
  EXPECT_EQ(save.out, "");
  EXPECT_EQ(linesWith(save.err, "Module1"),
            (std::vector<std::string>{"Working on Module1", "Module1 Complete.  Module:1, Headers:2, Footers:2"}));
  EXPECT_EQ(linesWith(save.err, "Total: "),
            std::vector<std::string>{"Total: 7 of 7 modules, 7 files written, Module:7, Headers:23, Footers:23"});
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);

  // This rests on the files just saved: headers and footers already in place are recognised, so
  // the patch is empty and the status is 0 where the first check gave 1.
  const Outcome again = batch({"Example.vbp", "--check"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(userSettings(), settings);
}

TEST_F(Batch, NamedModulesWithTemplatesFromFilesLeaveTheUsersTemplatesAlone) {
  ASSERT_EQ(ide({"menu Add-Ins Quendrilax"}).status, 0);
  const std::string settings = userSettings();
  const std::string form = projectFile("frmMain.frm");
  const fs::path folder = templates("' Module %o\n", "\t' %t %n\n", "\tExit %t\n");

  // The names are given in lower case and against the project's order. They match all the same,
  // and the patch still lists Module1 before Customer. Unlike --check, --diff also writes the
  // files, hence status 0 and "files written".
  const Outcome named = batch({"Example.vbp", "--diff", "--templates", folder.string(), "customer", "Module1"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(linesWith(named.out, "+++ "), (std::vector<std::string>{"+++ b/Module1.bas", "+++ b/Customer.cls"}));
  // Module1 takes 2 headers and Customer 3, which makes 5, and the same for the footers.
  EXPECT_EQ(linesWith(named.err, "Total: "),
            std::vector<std::string>{"Total: 2 of 2 modules, 2 files written, Module:2, Headers:5, Footers:5"});
  // The template files end their lines in a lone LF, the module gets CRLF, and %o has become the
  // module's name.
  EXPECT_NE(projectFile("Module1.bas").find("' Module Module1\r\n"), std::string::npos);
  EXPECT_NE(projectFile("Customer.cls").find("\t' Property Name\r\n"), std::string::npos);
  EXPECT_EQ(projectFile("frmMain.frm"), form);
  EXPECT_EQ(userSettings(), settings);
}

TEST_F(Batch, TheExitStatusTellsAChangeToMakeFromAFailedRun) {
  // The cases run in order on the same project and build on each other: the first check finds work
  // (1), the second run saves it (0), and the same check then finds nothing (0). Moving the saving
  // run would change the statuses around it.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of what it says
  } cases[] = {
      {{"--check", "Example.vbp", "Module1"}, 1, "Working on Module1\n"},
      {{"Example.vbp", "Module1"}, 0, "Working on Module1\n"},
      {{"--check", "Example.vbp", "Module1"}, 0, "Working on Module1\n"},
      {{"Example.vbp", "Module1", "Nobody"}, 2, "quendrilax-run: the project has no module Nobody\n"},
      {{"Nothing.vbp"}, 2, "quendrilax-run: Nothing.vbp: no such file or folder\n"},
      {{"Example.vbp.bak"}, 2, "quendrilax-run: Example.vbp.bak: no such file or folder\n"},
      {{"--check", "--diff", "Example.vbp"}, 2, "quendrilax-run: --diff: --check or --diff, not both\n"},
      {{"--chek", "Example.vbp"}, 2, "quendrilax-run: --chek: no such option\n"},
      {{}, 2, "quendrilax-run: no PATH given\nusage: quendrilax-run [options] PATH..."},
  };
  for (const auto& c : cases) {
    const Outcome r = batch(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + ' ';
    EXPECT_EQ(r.status, c.status) << shown << r.err;
    // Matching the start of the text also fixes when a refusal comes: for the unknown module
    // Nobody the message stands first, before any "Working on" line for Module1.
    EXPECT_TRUE(r.err.starts_with(c.err)) << shown << r.err;
  }
  const Outcome help = batch({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("\n  --templates DIR "), std::string::npos) << help.out;
}

TEST_F(Batch, TheCheckPatchAppliedToACopyGivesTheProcessedTree) {
  // The copy has to be made before the project is saved, because the patch is applied to the
  // unprocessed text.
  const fs::path original = copyOfProject("original");
  const Outcome check = batch({"--check", "Example.vbp"});
  ASSERT_EQ(check.status, 1) << check.err;
  // The form's patch counts its designer block and Attribute lines.
  EXPECT_NE(check.out.find("--- a/frmMain.frm\n+++ b/frmMain.frm\n@@ -"), std::string::npos);
  // This run writes the files that the check only described; the tree it leaves is the expected
  // result for both patch programs.
  ASSERT_EQ(batch({"Example.vbp"}).status, 0);
  const Tree processed = treeOf(project());
  // Guards against a hollow pass: if the run changed nothing, an empty patch would give an equal
  // tree too.
  ASSERT_NE(processed, treeOf(original));

  // The patch goes in on standard input, and -p1 strips the a/ and b/ in front of the file names.
  const Outcome patched = tests::support::runProgram("/usr/bin/patch", {"-p1", "--quiet"}, original, check.out);
  EXPECT_EQ(patched.status, 0) << patched.out << patched.err;
  // The comparison is by bytes and by file list, so a lost CR fails it, and so would a backup or
  // reject file left by patch.
  EXPECT_EQ(treeOf(original), processed);

  // Without git the test ends here and passes on the strength of patch alone.
  if (!fs::exists("/usr/bin/git")) return;
  const fs::path other = root() / "other";
  // A fresh copy from the sources is needed: by now the project has been processed and the first
  // copy patched, so the patch would fit neither.
  fs::copy(fs::path(QX_SOURCE_DIR) / "examples", other, fs::copy_options::recursive);
  const Outcome applied = tests::support::runProgram("/usr/bin/git", {"apply", "-"}, other, check.out);
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(treeOf(other), processed);
}

TEST_F(Batch, AGroupOfTwoProjectsProcessesTheirSharedModuleOnce) {
  // Other.vbp reaches Module1.bas through its parent folder, the same file that Example.vbp lists.
  // With Tools as the only new module the total is 7 + 1 = 8, not 9, and Tidy adds one header to
  // the 23.
  writeFile(project("other/Other.vbp"), "Type=Exe\r\nModule=Module1; ..\\Module1.bas\r\nModule=Tools; Tools.bas\r\n");
  writeFile(project("other/Tools.bas"), "Attribute VB_Name = \"Tools\"\r\nSub Tidy()\r\n    x = 1\r\nEnd Sub\r\n");
  writeFile(project("Both.vbg"), "VBGROUP 5.0\r\nStartupProject=Example.vbp\r\nProject=other\\Other.vbp\r\n");
  const Outcome check = batch({"--check", "Both.vbg"});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_EQ(linesWith(check.out, "+++ "), examplePatched({"other/Tools.bas"}));
  EXPECT_EQ(
      linesWith(check.err, "Total: "),
      std::vector<std::string>{"Total: 8 of 8 modules, 8 files would be written, Module:8, Headers:24, Footers:24"});

  // The folder holds the group: the same run.
  const Outcome folder = batch({"--check", "."});
  EXPECT_EQ(folder.out, check.out);
  EXPECT_EQ(folder.err, check.err);

  writeFile(project("Broken.vbg"), "VBGROUP 5.0\r\nProject=Gone\\Gone.vbp\r\n");
  const Outcome broken = batch({"--check", "Broken.vbg"});
  // A project missing from a group ends the run with status 2, and the message gives the group
  // file's line that names it.
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.err, "quendrilax-run: Broken.vbg line 2: Gone\\Gone.vbp: file not found\n");
}

TEST_F(Batch, AFolderWithoutAGroupRunsEveryProjectBelowIt) {
  writeFile(project("tools/deep/Tools.vbp"), "Type=Exe\r\nModule=Tools; Tools.bas\r\n");
  writeFile(project("tools/deep/Tools.bas"), "Attribute VB_Name = \"Tools\"\r\nSub Tidy()\r\n    x = 1\r\nEnd Sub\r\n");
  // An empty folder beside the project, so that a search in it and below it finds no .vbp.
  fs::create_directories(root() / "group");
  const Outcome check = batch({"--check", "."});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_EQ(linesWith(check.out, "+++ "), examplePatched({"tools/deep/Tools.bas"}));
  const Outcome empty = batch({"--check", "../group"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "quendrilax-run: ../group: no project (.vbp) in it or below it\n");
}

TEST_F(Batch, ProjectsSideBySidePrintWhatOneAtATimePrints) {
  // The copies come from the sources, since copying the project into a folder of its own would
  // have the copy meet itself.
  for (const char* copy : {"a", "b", "c"})
    fs::copy(fs::path(QX_SOURCE_DIR) / "examples", project(copy), fs::copy_options::recursive);
  // A missing module file does not fail a project. This one opens with no modules and adds nothing
  // to the totals.
  writeFile(project("b/Broken.vbp"), "Type=Exe\r\nModule=Gone; Gone.bas\r\n");
  // A project that does not load fails alone.
  writeFile(project("c/frmMain.frm"), "VERSION 5.00\r\nBegin VB.Form frmMain\r\n");
  const Outcome one = batch({"--check", "-j", "1", "."});
  // The run also finds changes to make, which alone would give 1; the project that failed to load
  // outweighs them and makes it 2.
  EXPECT_EQ(one.status, 2) << one.err;
  // Of the four example projects, the one in c does not load. The other three give 3 x 7 = 21
  // modules and 3 x 23 = 69 headers.
  EXPECT_EQ(linesWith(one.err, "Total: "),
            std::vector<std::string>{
                "Total: 21 of 21 modules, 21 files would be written, Module:21, Headers:69, Footers:69"});
  EXPECT_NE(one.err.find("quendrilax-run: c/frmMain.frm line 2: Begin without End\n"), std::string::npos) << one.err;
  const Outcome four = batch({"--check", "-j", "4", "."});
  EXPECT_EQ(four.status, one.status);
  // With four jobs the projects may finish in any order, yet both streams must match the run with
  // one job byte for byte, so neither may show the order of finishing.
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);

  // The broken form is already there, and copy_file fails on an existing file unless told to
  // overwrite it. With the form whole again, the saving run below can end with 0.
  fs::copy_file(fs::path(QX_SOURCE_DIR) / "examples" / "frmMain.frm", project("c/frmMain.frm"),
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(batch({"-j", "4", "."}).status, 0);
  const Outcome again = batch({"--check", "-j", "4", "."});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "");
}

TEST_F(Batch, AModuleFileIsProcessedWithinTheProjectThatListsIt) {
  // The file's name is not its module's name, which the project's list shows.
  writeFile(project("lib/modEQ.bas"),
            "Attribute VB_Name = \"modInventory\"\r\nSub Count()\r\n    x = 1\r\nEnd Sub\r\n");
  writeFile(project("lib/stray.bas"), "Attribute VB_Name = \"Stray\"\r\n");
  // The project lies in the folder above lib, so the search for a project that lists the file has
  // to go upwards. The new module comes last in the list.
  writeFile(project("Example.vbp"), projectFile("Example.vbp") + "Module=modInventory; lib\\modEQ.bas\r\n");
  const Outcome check = batch({"--check", "lib/modEQ.bas", "Module1.bas"});
  EXPECT_EQ(check.status, 1) << check.err;
  // The files were named the other way round; the output follows the project's list. The patch
  // shows the file's path, while the progress lines show the module's name, modInventory.
  EXPECT_EQ(linesWith(check.out, "+++ "), (std::vector<std::string>{"+++ b/Module1.bas", "+++ b/lib/modEQ.bas"}));
  EXPECT_EQ(linesWith(check.err, "Working on "),
            (std::vector<std::string>{"Working on Module1", "Working on modInventory"}));

  const Outcome stray = batch({"--check", "lib/stray.bas"});
  EXPECT_EQ(stray.status, 2);
  EXPECT_EQ(stray.err, "quendrilax-run: lib/stray.bas: no project lists it, in its folder or a folder above\n");
}

TEST_F(Batch, ExcludedModulesAndSkipCommentsAreLeftAloneAndTheTotalsSayWhy) {
  // Inserts text right after the first match of the given line. ASSERT_NE leaves just the lambda,
  // so a line that is not found marks the test as failed and the file stays unwritten, but the
  // test goes on.
  const auto insertAfter = [&](std::string_view file, std::string_view line, std::string_view added) {
    std::string text = projectFile(file);
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    text.insert(at + line.size(), added);
    writeFile(project(file), text);
  };
  // The comment goes directly below the declaration of FullName, so it marks that procedure alone.
  // Its capital Q differs from the spelling in the report, which shows that case does not matter.
  insertAfter("Module1.bas", "ByVal sLast As String) As String\r\n", "    ' Quendrilax: skip\r\n");
  insertAfter("Customer.cls", "Option Explicit\r\n", "' quendrilax: skip-module\r\n");
  // One pattern matches by file name and takes out both forms, the other by module name and takes
  // out Ledger; the case differs in both.
  const Outcome check = batch({"--check", "--verbose", "--exclude", "*.FRM", "--exclude", "ledger", "Example.vbp"});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_EQ(linesWith(check.out, "+++ "),
            (std::vector<std::string>{"+++ b/Module1.bas", "+++ b/Native.bas", "+++ b/Drawing.bas"}));
  EXPECT_EQ(linesWith(check.err, "left alone"),
            (std::vector<std::string>{"Module1.bas:7: Module1.FullName: left alone: ' quendrilax: skip",
                                      "Customer.cls: Customer: left alone: ' quendrilax: skip-module"}));
  // Three of the seven modules are excluded, which leaves 4. Customer still counts among them
  // although it is marked to skip, so 3 files would be written. Module1 gets one header instead of
  // two because FullName is skipped.
  EXPECT_EQ(
      linesWith(check.err, "Total: "),
      std::vector<std::string>{"Total: 4 of 4 modules, 3 files would be written, Module:3, Headers:10, Footers:10"});
  // The two marks are counted apart: the procedure FullName as one marked to skip, and Customer as
  // a module. The closing part about modules is absent from Ledger's line below, where no module
  // is marked.
  EXPECT_EQ(
      linesWith(check.err, "Left: "),
      std::vector<std::string>{"Left: 0 have comments of their own in both places, 0 have their own error handler, "
                               "0 are one line, 0 have no closing line, 1 are marked to skip; 1 modules marked to "
                               "skip"});

  // Without --verbose the totals alone; Ledger's procedures that get nothing, by reason.
  const Outcome ledger = batch({"--check", "Example.vbp", "Ledger"});
  EXPECT_EQ(linesWith(ledger.err, "left alone"), std::vector<std::string>{});
  EXPECT_EQ(linesWith(ledger.err, "Left: "),
            std::vector<std::string>{"Left: 1 have comments of their own in both places, 2 have their own error "
                                     "handler, 2 are one line, 0 have no closing line, 0 are marked to skip"});
}

TEST_F(Batch, TheRepositorysTemplatesAreFoundAboveTheProjectAndAMissingOneIsTheDefault) {
  // The repository's root is the folder above the project's.
  writeFile(root() / ".quendrilax" / "module.txt", "' Module %o of the team\n");
  const Outcome run = batch({"Example.vbp", "Module1"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string module = projectFile("Module1.bas");
  // The fallback works file by file: the module text comes from the team's folder, while the
  // header, for which that folder has no file, is still the default one.
  EXPECT_NE(module.find("' Module Module1 of the team\r\n"), std::string::npos) << module;
  EXPECT_NE(module.find("\tCONST sPROCEDURE As String = \"FullName\"\r\n"), std::string::npos) << module;
}

TEST_F(Batch, TheDefaultsWrittenOutAndUsedGiveWhatTheDefaultsGive) {
  const Outcome written = batch({"--write-templates", "../team"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err, "quendrilax-run: the default templates are in ../team\n");
  // Both runs only check, so the first leaves the project as it was and the second starts from the
  // same text. Otherwise their outputs could not be compared.
  const Outcome defaults = batch({"--check", "Example.vbp"});
  const Outcome fromFiles = batch({"--check", "--templates", "../team", "Example.vbp"});
  EXPECT_EQ(fromFiles.status, 1);
  EXPECT_EQ(fromFiles.out, defaults.out);
  EXPECT_EQ(fromFiles.err, defaults.err);
}

// A header the code page cannot hold, an emoji in code page 1252, is found before any module
// is touched, not once the modules are to be saved.
TEST_F(Batch, ATemplateInAnotherEncodingIsRefusedBeforeAnyModuleIsTouched) {
  const fs::path folder =
      templates("Private Const msMODULE As String = \"%o\"\n", "\t' %n\n\t' \xF0\x9F\x98\x80\n", "Exit %t\n");
  // The template folder lies inside the project, so the snapshot is taken after it is written.
  const Tree before = treeOf(project());
  const Outcome refused = batch({"Example.vbp", "--templates", folder.string()});
  EXPECT_EQ(refused.status, 2);
  // The emoji stands on the second line of the header template, and the message gives that file
  // and line.
  EXPECT_EQ(refused.err, "quendrilax-run: " + (folder / "header.txt").string() +
                             " line 2: the text cannot be written in code page 1252\n");
  EXPECT_EQ(treeOf(project()), before);
}

TEST_F(Batch, ABrokenTemplateIsRefusedBeforeAnyModuleIsTouched) {
  const fs::path folder = templates("Private Const msMODULE As String = \"%o\"\n", "\t' %n\n", kFailingFooter);
  const Tree before = treeOf(project());
  const Outcome refused = batch({"Example.vbp", "--templates", folder.string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "quendrilax-run: " + (folder / "footer.txt").string() +
                             ": the template's %f has no partner; a section needs an opening and a closing %f\n");
  // The refusal is the whole of standard error, with no "Working on" line, so it comes before the
  // add-in starts on a module.
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(treeOf(project()), before);
}

// The user's own templates are used as the add-in in the IDE uses them: one that cannot work
// ends in the add-in's error box, module by module.
TEST_F(Batch, AnErrorBoxFailsTheRunNamingTheModuleAndTheOthersGoOn) {
  // Types the footer with the unpaired %f into the add-in's own window, where it becomes part of
  // the user's settings. From there --user-templates takes it up without the check that refuses
  // such a footer in a template file.
  ASSERT_EQ(ide({"menu Add-Ins Quendrilax", "click frmAddIn cmd(4)",
                 "type frmAddIn txt(1) \"\\r\\n    %fShowError\\r\\n    Exit %t\\r\\n\""})
                .status,
            0);
  const Outcome failed = batch({"Example.vbp", "--user-templates", "Module1", "Customer"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("[MsgBox \"Error\" style 48]\nError: 5\n"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("quendrilax-run: Module1: the add-in showed an error box; the module is left as it is\n"),
            std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find("quendrilax-run: Customer: the add-in showed an error box"), std::string::npos)
      << failed.err;
  // Customer is still started after the error box for Module1, so one failed module does not end
  // the run.
  EXPECT_EQ(linesWith(failed.err, "Working on "),
            (std::vector<std::string>{"Working on Module1", "Working on Customer"}));
}

// The 32,768th header of one module overflows the add-in's count: that module is left as it
// is on disk, not saved with a header and no footer, and the other modules are saved.
TEST_F(Batch, AModuleWhoseProcessingShowedAnErrorBoxIsNotSavedAndTheOthersAre) {
  std::string big = "Attribute VB_Name = \"Big\"\r\n";
  // The index runs from 0 to 32,767, which makes 32,768 procedures. A VB Integer ends at 32,767,
  // so the count overflows on the last one, when the headers before it are already in the module's
  // text.
  for (int i = 0; i < 32'768; ++i) big += "Sub P" + std::to_string(i) + "()\r\nEnd Sub\r\n";
  writeFile(project("Big.bas"), big);
  writeFile(project("Example.vbp"), projectFile("Example.vbp") + "Module=Big; Big.bas\r\n");
  const Outcome failed = batch({"Example.vbp"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("Error: 6\nDescription: Overflow\n"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("quendrilax-run: Big: the add-in showed an error box; the module is left as it is\n"),
            std::string::npos)
      << failed.err;
  EXPECT_TRUE(projectFile("Big.bas") == big);  // not printed: it is long
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);
}

TEST_F(Batch, WithoutTheAddInRegisteredTheRunSaysHowToRegisterIt) {
  // Removes the platform folder and with it the registration made in SetUp.
  fs::remove_all(platformDir());
  const Outcome run = batch({"Example.vbp", "--check"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("quendrilax-run: the add-in Quendrilax is not connected; register it once with register\n"),
            std::string::npos)
      << run.err;
}

// The forms' footers call ShowError: a project that declares it nowhere is processed only once
// the add-in's error routine is pasted into one of its modules, and never twice.
TEST_F(Batch, AProjectWithoutShowErrorIsRefusedOrGetsTheErrorRoutine) {
  const std::string ledger = projectFile("Ledger.bas");
  // Cuts Ledger off from the declaration of ShowError to its end, so whatever follows the routine
  // goes too.
  writeFile(project("Ledger.bas"), ledger.substr(0, ledger.find("Public Sub ShowError")));
  const std::string module1 = projectFile("Module1.bas");
  // Read back after the cut: the refused runs have to leave this shortened text, not the
  // example's.
  const std::string ledgerWithout = projectFile("Ledger.bas");

  // --diff is tried as well because it normally writes the files; here it must hold them back just
  // as --check does.
  for (const char* mode : {"--check", "--diff"}) {
    const Outcome refused = batch({"Example.vbp", mode});
    EXPECT_EQ(refused.status, 2) << mode;
    EXPECT_NE(refused.err.find("quendrilax-run: Example.vbp: the footers call ShowError, which no module of the "
                               "project declares; nothing is saved."),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--paste-error-routine MODULE"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "") << mode;  // no patch
    // frmMain was processed to the end before the refusal, so the missing routine stops the saving
    // and the patch, not the processing.
    EXPECT_NE(refused.err.find("frmMain Complete.  Module:1, Headers:3, Footers:3  The project declares no ShowError"),
              std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(projectFile("Module1.bas"), module1);
  EXPECT_EQ(projectFile("Ledger.bas"), ledgerWithout);

  // Modules without event procedures need no ShowError.
  EXPECT_EQ(batch({"Example.vbp", "--check", "Module1", "Native"}).status, 1);

  const Outcome pasted = batch({"Example.vbp", "--paste-error-routine", "module1"});
  EXPECT_EQ(pasted.status, 0) << pasted.err;
  EXPECT_EQ(pasted.err.find("The project declares no ShowError"), std::string::npos) << pasted.err;
  const std::string withRoutine = projectFile("Module1.bas");
  EXPECT_NE(withRoutine.find("\r\nPublic Sub ShowError(ByVal sUserMsg As String"), std::string::npos);

  // The option is given again, but the project now declares ShowError, so nothing is pasted and
  // the check finds no change.
  const Outcome again = batch({"Example.vbp", "--check", "--paste-error-routine", "Module1"});
  EXPECT_EQ(again.status, 0) << again.err << again.out;
  EXPECT_EQ(projectFile("Module1.bas"), withRoutine);

  const Outcome nowhere = batch({"Example.vbp", "--paste-error-routine", "Nowhere"});
  EXPECT_EQ(nowhere.status, 0) << nowhere.err;  // the project declares it now: nothing to paste
}

// A .vbp that names a missing file opens without it, as VB opens it, and stays as it was.
TEST_F(Batch, AProjectWithAMissingFileOpensWithTheRest) {
  fs::remove(project("Customer.cls"));
  const std::string vbp = projectFile("Example.vbp");
  const Outcome opened = ide({"components"});
  EXPECT_EQ(opened.status, 0);
  EXPECT_EQ(opened.out,
            "frmMain\tForm\nModule1\tModule\nMDIMain\tMDIForm\nLedger\tModule\nNative\tModule\nDrawing\tModule\n");
  // The missing file is a warning on standard error that names the project's line; the status
  // stays 0.
  EXPECT_EQ(opened.err, "warning: Example.vbp line 4: Customer.cls: file not found; left out\n");
  const Outcome processed = batch({"Example.vbp"});
  EXPECT_EQ(processed.status, 0) << processed.err;
  // Without Customer and its 3 headers, 7 modules become 6 and 23 headers become 20.
  EXPECT_EQ(linesWith(processed.err, "Total: "),
            std::vector<std::string>{"Total: 6 of 6 modules, 6 files written, Module:6, Headers:20, Footers:20"});
  // The entry for the missing file must survive the run: saving the modules does not rewrite the
  // project file without it.
  EXPECT_EQ(projectFile("Example.vbp"), vbp);
}

}  // namespace
}  // namespace ide::endtoend
