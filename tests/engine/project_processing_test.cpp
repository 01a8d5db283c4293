// Every module of the example project processed through the IDE's object model, saved, read
// back from the files and checked for compile faults.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ide/files/project_files.h"
#include "platform/ide/model/vbe.h"
#include "platform/runtime/error.h"
#include "quendrilax/host/vbide.h"
#include "quendrilax/processing/module_processing.h"
#include "tests/engine/compile_faults.h"
#include "tests/support/scratch.h"

namespace quendrilax {
namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the example project on disk. The files in that copy carry the
// result from one run to the next, since each run loads the project again; the templates stay the
// same for all runs of a test.
class ProjectProcessing : public ::testing::Test {
 protected:
  // Processing saves over the project's files, so it must work on a copy: the examples in the
  // source tree have to stay unprocessed for the other tests that read them.
  void SetUp() override {
    vb::setProjectName("Quendrilax");
    fs::copy(fs::path(QX_SOURCE_DIR) / "examples", folder.path(), fs::copy_options::recursive);
  }

  // Opens the project afresh from its files and runs DoIt on every component; returns the
  // completion messages.
  std::vector<std::string> processEveryModule() {
    // Loading from disk makes a second run see just what the first one saved, not objects left in
    // memory. The code page decides how the bytes of the files become text and must suit the
    // examples, which hold characters beyond ASCII.
    auto project = std::make_shared<ide::Project>(ide::loadProject(vbp(), ide::CodePage(1252)));
    auto vbe = std::make_shared<ide::Vbe>();
    vbe->open(project);
    std::vector<std::string> completions;
    // The window's callback gets other status lines too, and those are dropped here. It holds
    // completions by reference, so the vector has to be declared before the window and outlive it.
    MainWindowParts window{host::VBE(vb::Variant(vbe)), templates, [&](const std::string& text) {
                             if (text.find(" Complete.") != std::string::npos) completions.push_back(text);
                           }};
    // The last argument is False for full processing, footers included; True would ask for headers
    // only. Components are taken in project order, which fixes the order of the completion
    // messages.
    for (const ide::Component& component : project->components) DoIt(window, component.name, vb::False, vb::False);
    // The tests look at the files, so the project has to be saved before returning. This is EXPECT
    // and not ASSERT because a gtest ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(ide::saveProject(*project).empty());
    return completions;
  }

  fs::path vbp() const { return folder.path() / "Example.vbp"; }
  // A snapshot of the seven module files by name, as they are on disk at the time of the call. The
  // project file itself is not in it.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> texts;
    for (const char* file :
         {"frmMain.frm", "Module1.bas", "Customer.cls", "MDIMain.frm", "Ledger.bas", "Native.bas", "Drawing.bas"})
      texts[file] = module(file);
    return texts;
  }
  // Pools the names over all modules, because faultsOf accepts a ShowError declared anywhere in
  // the project. A name that occurs in several modules is kept once.
  static std::set<std::string> procedures(const std::map<std::string, std::string>& files) {
    std::set<std::string> names;
    for (const auto& [file, text] : files) names.merge(compile_faults::proceduresOf(text));
    return names;
  }
  std::string module(const char* file) const { return tests::support::readFile(folder.path() / file); }

  tests::support::TempDir folder;
  tests::support::FreshPlatformDir platform;
  // Left as constructed, so the default templates are what gets inserted.
  Templates templates;
};

TEST_F(ProjectProcessing, HeadersAndFootersLandInTheFilesAndASecondRunAddsNothing) {
  // Has to be read before the first run, which overwrites the files; it is the baseline for the
  // fault comparison below.
  const std::map<std::string, std::string> original = files();
  EXPECT_EQ(processEveryModule(), (std::vector<std::string>{
                                      "frmMain Complete.  Module:1, Headers:3, Footers:3",
                                      "Module1 Complete.  Module:1, Headers:2, Footers:2",
                                      "Customer Complete.  Module:1, Headers:3, Footers:3",
                                      "MDIMain Complete.  Module:1, Headers:1, Footers:1",
                                      "Ledger Complete.  Module:1, Headers:5, Footers:5",
                                      "Native Complete.  Module:1, Headers:7, Footers:7",
                                      "Drawing Complete.  Module:1, Headers:2, Footers:2",
                                  }));
  const std::string customer = module("Customer.cls");
  // The member attribute stays right after its declaration, above the inserted header.
  EXPECT_NE(customer.find("Public Property Get Name() As String\r\n"
                          "Attribute Name.VB_UserMemId = 0\r\n"
                          "\t'\r\n"
                          "\t' Author:  Some Programmer - "),
            std::string::npos);
  // The module header goes below the hidden file header, above Option Explicit.
  EXPECT_NE(customer.find("Attribute VB_Exposed = False\r\n"
                          "Private Const msMODULE As String = \"Customer\"\r\n"
                          "Option Explicit\r\n"),
            std::string::npos);
  // cmd is a control array of the form: its click handler reports; the form's own function re-raises.
  const std::string form = module("frmMain.frm");
  EXPECT_NE(form.find("    ShowError \"\", msMODULE, sPROCEDURE\r\n"), std::string::npos);
  EXPECT_NE(form.find("    Err.Raise Number:=Err.Number, _\r\n"), std::string::npos);
  // In code page 1252 this character is the single byte EB; saved as UTF-8 it would be two bytes,
  // and the search would fail. The escaped quote after it also ends the hex escape, which would
  // otherwise take in any hex digits that follow.
  EXPECT_NE(form.find("Text            =   \"Zo\xEB\""), std::string::npos);  // 1252 bytes intact

  const std::map<std::string, std::string> processed = files();
  for (const auto& [file, text] : processed) {
    // Each side is judged with the procedures of its own state of the project. Faults the examples
    // already had cancel out, and because fault texts carry no line numbers, lines pushed down by
    // an insertion do not make an old fault look new.
    EXPECT_EQ(compile_faults::added(compile_faults::faultsOf(original.at(file), procedures(original)),
                                    compile_faults::faultsOf(text, procedures(processed))),
              std::vector<std::string>{})
        << file;
  }

  // Taken between the two runs; customer and form still match the disk, as nothing was saved since
  // they were read. The order of the four files must be the same as in the last comparison.
  const std::string before = module("Module1.bas") + customer + form + module("MDIMain.frm");
  // The zeros show that the second run recognises the inserted code from the saved text alone.
  EXPECT_EQ(processEveryModule(), (std::vector<std::string>{
                                      "frmMain Complete.  Module:0, Headers:0, Footers:0",
                                      "Module1 Complete.  Module:0, Headers:0, Footers:0",
                                      "Customer Complete.  Module:0, Headers:0, Footers:0",
                                      "MDIMain Complete.  Module:0, Headers:0, Footers:0",
                                      "Ledger Complete.  Module:0, Headers:0, Footers:0",
                                      "Native Complete.  Module:0, Headers:0, Footers:0",
                                      "Drawing Complete.  Module:0, Headers:0, Footers:0",
                                  }));
  EXPECT_EQ(module("Module1.bas") + module("Customer.cls") + module("frmMain.frm") + module("MDIMain.frm"), before);
}

}  // namespace
}  // namespace quendrilax
