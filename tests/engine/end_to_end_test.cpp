// Every module of the example project processed through the real IDE and add-in, as a user
// runs them: saved, read back from the files, checked for compile faults, and processed again.

#include <gtest/gtest.h>

#include "platform/runtime/date.h"
#include "tests/engine/compile_faults.h"
#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

const std::vector<std::string> kFiles{"frmMain.frm", "Module1.bas", "Customer.cls", "MDIMain.frm",
                                      "Ledger.bas",  "Native.bas",  "Drawing.bas"};

// The add-in's main window with the options shown processes every module of the project (the
// window selects them all when it fills its list) and the IDE saves them.
const std::vector<std::string> kProcessEveryModuleAndSave{"menu Add-Ins Quendrilax",
                                                          "click frmAddIn \"&Options >>\"",
                                                          "focus frmAddIn",
                                                          "click frmAddIn \"&Quendrilax\"",
                                                          "get frmAddIn lbl(6) Caption",
                                                          "save",
                                                          "diff"};

class ThroughTheIde : public IdeEndToEnd {
 protected:
  void SetUp() override {
    const Outcome registered = registerAddIn();
    ASSERT_EQ(registered.status, 0) << registered.out << registered.err;
  }

  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> texts;
    for (const std::string& file : kFiles) texts[file] = projectFile(file);
    return texts;
  }

  Outcome processEveryModule() const {
    Outcome outcome = ide(kProcessEveryModuleAndSave);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    return outcome;
  }
};

std::set<std::string> proceduresOfTheProject(const std::map<std::string, std::string>& files) {
  std::set<std::string> names;
  for (const auto& [file, text] : files) names.merge(compile_faults::proceduresOf(text));
  return names;
}

// The module's file as the add-in writes it today (tests/engine/NAME.processed.bas): the
// header's date is the month it runs in.
std::string expected(const std::string& name) {
  std::string text =
      tests::support::readFile(std::filesystem::path(QX_SOURCE_DIR) / "tests/engine" / (name + ".processed.bas"));
  const std::string today = vb::FormatDate(vb::Now(), "mmmm, yyyy");
  for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + today.size()))
    text.replace(at, 2, today);
  return text;
}

TEST_F(ThroughTheIde, ProcessingAddsNoCompileFaultAndASecondRunChangesNothing) {
  const std::map<std::string, std::string> before = files();
  const Outcome first = processEveryModule();
  EXPECT_EQ(linesWith(first.out, "Complete."),
            (std::vector<std::string>{"frmAddIn: frmMain Complete.  Module:1, Headers:3, Footers:3",
                                      "frmAddIn: Module1 Complete.  Module:1, Headers:2, Footers:2",
                                      "frmAddIn: Customer Complete.  Module:1, Headers:3, Footers:3",
                                      "frmAddIn: MDIMain Complete.  Module:1, Headers:1, Footers:1",
                                      "frmAddIn: Ledger Complete.  Module:1, Headers:5, Footers:5",
                                      "frmAddIn: Native Complete.  Module:1, Headers:7, Footers:7",
                                      "frmAddIn: Drawing Complete.  Module:1, Headers:2, Footers:2",
                                      "\"Drawing Complete.  Module:1, Headers:2, Footers:2\""}));
  EXPECT_EQ(linesWith(first.out, "+++ "), std::vector<std::string>{});  // all saved

  const std::map<std::string, std::string> after = files();
  // What processing must leave compiling: user comments and handlers, one-line procedures
  // (Ledger); procedures declared in the branches of #If blocks (Native); a module that begins
  // with its Deftype statements (Drawing).
  for (const std::string name : {"Ledger", "Native", "Drawing"}) EXPECT_EQ(after.at(name + ".bas"), expected(name));
  const std::set<std::string> proceduresBefore = proceduresOfTheProject(before);
  const std::set<std::string> proceduresAfter = proceduresOfTheProject(after);
  for (const std::string& file : kFiles) {
    EXPECT_NE(after.at(file), before.at(file)) << file;
    EXPECT_EQ(compile_faults::added(compile_faults::faultsOf(before.at(file), proceduresBefore),
                                    compile_faults::faultsOf(after.at(file), proceduresAfter)),
              std::vector<std::string>{})
        << file;
  }

  const Outcome second = processEveryModule();
  for (const std::string& line : linesWith(second.out, "Complete."))
    EXPECT_NE(line.find("Complete.  Module:0, Headers:0, Footers:0"), std::string::npos) << line;
  EXPECT_EQ(linesWith(second.out, "Complete.").size(), kFiles.size() + 1);
  EXPECT_EQ(files(), after);
}

// A text as the IDE's commands take it in quotes.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + '"';
}

// Processed, taken out ("Re&move" on every module) and processed with other templates, each
// step saved: taking out gives back the files as they were, and neither step adds a fault.
TEST_F(ThroughTheIde, TakingOutAndAnotherTemplateAddNoCompileFault) {
  const std::map<std::string, std::string> before = files();
  processEveryModule();
  const Outcome removed = ide({"menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"", "focus frmAddIn",
                               "click frmAddIn \"Re&move\"", "save"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(files(), before);

  const Outcome other =
      ide({"menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"", "focus frmAddIn",
           "type frmAddIn txt(0) " + quoted("\t' %n (%t)\r\n\tOn Error GoTo Oops\r\n"),
           "type frmAddIn txt(1) " + quoted("\tExit %t\r\nOops:\r\n\t%fShowError \"\", msMODULE, \"%n\"%f"
                                            "%mErr.Raise Err.Number%m\r\n"),
           "click frmAddIn \"&Quendrilax\"", "save"});
  EXPECT_EQ(other.status, 0) << other.err;
  const std::map<std::string, std::string> after = files();
  const std::set<std::string> proceduresBefore = proceduresOfTheProject(before);
  const std::set<std::string> proceduresAfter = proceduresOfTheProject(after);
  for (const std::string& file : kFiles) {
    EXPECT_NE(after.at(file).find("On Error GoTo Oops"), std::string::npos) << file;
    EXPECT_EQ(compile_faults::added(compile_faults::faultsOf(before.at(file), proceduresBefore),
                                    compile_faults::faultsOf(after.at(file), proceduresAfter)),
              std::vector<std::string>{})
        << file;
  }
}

}  // namespace
}  // namespace ide::endtoend
