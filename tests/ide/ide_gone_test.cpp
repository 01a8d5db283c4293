// The IDE killed while the add-in works on a large module: the add-in ends by itself, with
// status 0 and without a word, whether it was posting insertions or walking a module that
// needs none.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

class IdeGone : public IdeEndToEnd {
 protected:
  // The add-in's process outlives the IDE, and so becomes this process's child to wait for.
  void SetUp() override {
    ASSERT_EQ(registerAddIn().status, 0);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // Module1 with procedures enough to keep the add-in busy for a while.
  void writeLargeModule(std::string_view body) const {
    std::string module = "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n";
    for (int i = 0; i < 40'000; ++i)
      module += "\r\nPublic Sub Step" + std::to_string(i) + "()\r\n" + std::string(body) + "End Sub\r\n";
    writeFile(project("Module1.bas"), module);
  }

  // Kills the IDE once the add-in works on Module1; the add-in's exit status.
  int addInStatusAfterTheIdeIsKilled(tests::support::StartedProgram& ide) const {
    EXPECT_TRUE(ide.awaitOutput("frmAddIn: Working on Module1")) << ide.err();
    const pid_t addIn = processOf(program("Quendrilax"), platformDir());
    EXPECT_NE(addIn, 0);
    ide.signal(SIGKILL);
    ide.finish();
    return addIn == 0 ? -1 : tests::support::awaitEnd(addIn);
  }
};

// The IDE then waits for more on its standard input, whenever it is killed.
constexpr std::string_view kProcessModule1 = "code Module1\nmenu Add-Ins Quendrilax\nclick frmAddIn \"&Quendrilax\"\n";

TEST_F(IdeGone, WhileTheAddInPostsItsInsertionsTheAddInEndsQuietly) {
  writeLargeModule("    Debug.Print 1\r\n");
  tests::support::StartedProgram ide(program("ide"), {"Example.vbp"}, project());
  ide.write(kProcessModule1);
  EXPECT_EQ(addInStatusAfterTheIdeIsKilled(ide), 0);
  EXPECT_EQ(ide.err(), "");
}

// Every procedure has its header and footer already: the walk reads and inserts nothing.
TEST_F(IdeGone, DuringAWalkThatInsertsNothingTheAddInEndsQuietly) {
  writeLargeModule("    ' done\r\n    Debug.Print 1\r\n    ' done\r\n");
  tests::support::StartedProgram ide(program("ide"), {"Example.vbp"}, project());
  ide.write(kProcessModule1);
  EXPECT_EQ(addInStatusAfterTheIdeIsKilled(ide), 0);
  EXPECT_EQ(ide.err(), "");
}

}  // namespace
}  // namespace ide::endtoend
