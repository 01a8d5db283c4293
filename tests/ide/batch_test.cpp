// quendrilax-run on the example project, through the IDE and the add-in in its own process:
// every module or the ones named, --check before and after, templates from files (the user's
// own settings untouched), and an error box that makes the run fail naming the module.

#include <gtest/gtest.h>

#include "platform/win32/registry.h"
#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

namespace fs = std::filesystem;

// The error box's footer: "%f" without its pair makes the add-in fail on every procedure.
constexpr std::string_view kFailingFooter = "\n    %fShowError\n    Exit %t\n";

class Batch : public IdeEndToEnd {
 protected:
  void SetUp() override { ASSERT_EQ(registerAddIn().status, 0); }

  Outcome batch(const std::vector<std::string>& args) const { return run(program("quendrilax-run"), args); }
  std::string userSettings() const {
    return tests::support::readFile(win32::registry::hiveFile(win32::HKEY_CURRENT_USER));
  }
  fs::path templates(std::string_view module, std::string_view header, std::string_view footer) const {
    const fs::path folder = project("templates");
    writeFile(folder / "module.txt", module);
    writeFile(folder / "header.txt", header);
    writeFile(folder / "footer.txt", footer);
    return folder;
  }
};

TEST_F(Batch, CheckProcessesEveryModuleAndCheckAgainFindsNothingToDo) {
  // A first interactive run stores the user's settings.
  ASSERT_EQ(ide({"menu Add-Ins Quendrilax"}).status, 0);
  const std::string settings = userSettings();
  const std::string module = projectFile("Module1.bas");

  const Outcome check = batch({"Example.vbp", "--check"});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(
      linesWith(check.out, "+++ "),
      (std::vector<std::string>{"+++ b/frmMain.frm", "+++ b/Module1.bas", "+++ b/Customer.cls", "+++ b/MDIMain.frm",
                                "+++ b/Ledger.bas", "+++ b/Native.bas", "+++ b/Drawing.bas"}));
  EXPECT_EQ(projectFile("Module1.bas"), module);

  const Outcome save = batch({"Example.vbp"});
  EXPECT_EQ(save.status, 0) << save.err;
  EXPECT_EQ(linesWith(save.out, "Module1"),
            (std::vector<std::string>{"Working on Module1", "Module1 Complete.  Module:1, Headers:2, Footers:2"}));
  EXPECT_EQ(linesWith(save.out, "Total: "),
            std::vector<std::string>{"Total: 7 of 7 modules, Module:7, Headers:23, Footers:23"});
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);

  const Outcome again = batch({"Example.vbp", "--check"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(linesWith(again.out, "+++ "), std::vector<std::string>{});
  EXPECT_EQ(userSettings(), settings);
}

TEST_F(Batch, NamedModulesWithTemplatesFromFilesLeaveTheUsersTemplatesAlone) {
  ASSERT_EQ(ide({"menu Add-Ins Quendrilax"}).status, 0);
  const std::string settings = userSettings();
  const std::string form = projectFile("frmMain.frm");
  const fs::path folder = templates("' Module %o\n", "\t' %t %n\n", "\tExit %t\n");

  const Outcome named = batch({"Example.vbp", "--diff", "--templates", folder.string(), "customer", "Module1"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(linesWith(named.out, "+++ "), (std::vector<std::string>{"+++ b/Module1.bas", "+++ b/Customer.cls"}));
  EXPECT_EQ(linesWith(named.out, "Total: "),
            std::vector<std::string>{"Total: 2 of 2 modules, Module:2, Headers:5, Footers:5"});
  EXPECT_NE(projectFile("Module1.bas").find("' Module Module1\r\n"), std::string::npos);
  EXPECT_NE(projectFile("Customer.cls").find("\t' Property Name\r\n"), std::string::npos);
  EXPECT_EQ(projectFile("frmMain.frm"), form);
  EXPECT_EQ(userSettings(), settings);

  const Outcome unknown = batch({"Example.vbp", "Module1", "Nobody"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "quendrilax-run: the project has no module Nobody\n");
}

TEST_F(Batch, AnErrorBoxFailsTheRunNamingTheModuleAndTheOthersGoOn) {
  const fs::path folder = templates("Private Const msMODULE As String = \"%o\"\n", "\t' %n\n", kFailingFooter);
  const Outcome failed = batch({"Example.vbp", "--templates", folder.string(), "Module1", "Customer"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("[MsgBox \"Error\" style 48]\nError: 5\n"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("quendrilax-run: Module1: the add-in showed an error box; the module is left as it is\n"),
            std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find("quendrilax-run: Customer: the add-in showed an error box"), std::string::npos)
      << failed.err;
  EXPECT_EQ(linesWith(failed.out, "Working on "),
            (std::vector<std::string>{"Working on Module1", "Working on Customer"}));
}

TEST_F(Batch, WithoutTheAddInRegisteredTheRunSaysHowToRegisterIt) {
  fs::remove_all(platformDir());
  const Outcome run = batch({"Example.vbp", "--check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("quendrilax-run: the add-in Quendrilax is not connected; register it once with register\n"),
            std::string::npos)
      << run.err;
}

// A .vbp that names a missing file opens without it, as VB opens it, and stays as it was.
TEST_F(Batch, AProjectWithAMissingFileOpensWithTheRest) {
  fs::remove(project("Customer.cls"));
  const std::string vbp = projectFile("Example.vbp");
  const Outcome opened = ide({"components"});
  EXPECT_EQ(opened.status, 0);
  EXPECT_EQ(opened.out,
            "frmMain\tForm\nModule1\tModule\nMDIMain\tMDIForm\nLedger\tModule\nNative\tModule\nDrawing\tModule\n");
  EXPECT_EQ(opened.err, "warning: Example.vbp line 4: Customer.cls: file not found; left out\n");
  const Outcome processed = batch({"Example.vbp"});
  EXPECT_EQ(processed.status, 0) << processed.err;
  EXPECT_EQ(linesWith(processed.out, "Total: "),
            std::vector<std::string>{"Total: 6 of 6 modules, Module:6, Headers:20, Footers:20"});
  EXPECT_EQ(projectFile("Example.vbp"), vbp);
}

}  // namespace
}  // namespace ide::endtoend
