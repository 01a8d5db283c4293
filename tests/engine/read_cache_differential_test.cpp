// The same projects processed with the add-in's read cache on and off, through the IDE's own
// object model: the saved files, the status messages and the errors must be the same, also
// for an error part way through a module, after which the text inserted before it stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/runtime/error.h"
#include "quendrilax/host/read_cache.h"
#include "quendrilax/host/vbide.h"
#include "quendrilax/processing/module_processing.h"
#include "tests/bench/generated_project.h"
#include "tests/engine/differential.h"
#include "tests/support/scratch.h"

namespace quendrilax {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  // Writes the project into the folder; returns its .vbp.
  std::function<fs::path(const fs::path&)> project;
  std::function<void(Templates&)> templates = [](Templates&) {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Appended to a module's file: a line with a lone CR in it, which the IDE keeps inside the
// line, and a declaration on the last line, whose header step alone ("&Header") reads past
// the end (error 9); a full run leaves a procedure without a closing line alone.
fs::path exampleEndingInADeclaration(const fs::path& folder) {
  fs::path vbp = exampleProject(folder);
  const fs::path customer = folder / "Customer.cls";
  tests::support::writeFile(customer, tests::support::readFile(customer) + "' a lone\rCR\r\nPublic Sub Last()\r\n");
  return vbp;
}

class ReadCacheDifferential : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { vb::setProjectName("Quendrilax"); }
  void TearDown() override { host::ReadCache::setEnabled(true); }

  // Every component by name, then each in the active code pane with the error routine
  // pasted and its headers inserted again; saved and read back.
  static Outcome process(bool cached) {
    host::ReadCache::setEnabled(cached);
    const tests::support::TempDir folder;
    const fs::path vbp = GetParam().project(folder.path());
    const auto [project, vbe] = openInIde(vbp);
    Templates templates;
    GetParam().templates(templates);
    Outcome outcome;
    const MainWindowParts window{host::VBE(vb::Variant(vbe)), templates,
                                 [&](const std::string& text) { outcome.messages.push_back(text); }};
    for (const ide::Component& component : project->components)
      outcome.record([&] { DoIt(window, component.name, vb::False, vb::False); });
    for (const ide::Component& component : project->components) {
      vbe->openCodePane(component.name);
      outcome.record([&] { PasteErrorHandler(window); });
      outcome.record([&] { DoIt(window, std::nullopt, vb::False, vb::True); });
    }
    EXPECT_TRUE(ide::saveProject(*project).empty());
    outcome.readFiles(folder.path());
    return outcome;
  }

  tests::support::FreshPlatformDir platform;
};

TEST_P(ReadCacheDifferential, GivesWhatReadingEveryLineFromTheIdeGives) {
  const Outcome uncached = process(false);
  const Outcome cached = process(true);
  expectSameOutcome(cached, uncached);
}

const Case kCases[] = {
    {"TheExampleProject", exampleProject},
    {"AGeneratedFormOfTenThousandLines",
     [](const fs::path& folder) { return bench::writeGeneratedProject(folder, 10000); }},
    {"AnErrorPartWayThroughAModule", exampleEndingInADeclaration},
    {"ABrokenFooterTemplate", exampleProject,
     [](Templates& t) { t.txt(Templates::Footer) = "' ends\r\n%fShowError\r\n"; }},
};

INSTANTIATE_TEST_SUITE_P(Projects, ReadCacheDifferential, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases above must reach what they are about: an error part way, and the text before it.
TEST(ReadCacheDifferentialCases, TheErrorCasesRaisePartWay) {
  vb::setProjectName("Quendrilax");
  const tests::support::FreshPlatformDir platform;
  const tests::support::TempDir folder;
  const auto [project, vbe] = openInIde(exampleEndingInADeclaration(folder.path()));
  Templates templates;
  std::vector<std::string> messages;
  const MainWindowParts window{host::VBE(vb::Variant(vbe)), templates,
                               [&](const std::string& t) { messages.push_back(t); }};
  try {
    DoIt(window, std::string("Customer"), vb::False, vb::True);
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 9);
    EXPECT_EQ(e.source(), "VBIDE..frmAddIn.DoIt");
  }
  EXPECT_EQ(messages, std::vector<std::string>{"Working on Customer"});
  EXPECT_TRUE(ide::saveProject(*project).empty());
  EXPECT_NE(
      tests::support::readFile(folder.path() / "Customer.cls").find("Private Const msMODULE As String = \"Customer\""),
      std::string::npos);
}

}  // namespace
}  // namespace quendrilax
