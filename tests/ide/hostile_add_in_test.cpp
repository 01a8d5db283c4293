// The IDE with a hostile add-in listed beside the real one: one that answers every call with
// a call back, and one that never answers. The IDE goes on and keeps what the user did.

#include <gtest/gtest.h>
#include <signal.h>

#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

class HostileAddIn : public IdeEndToEnd {
 protected:
  // The test server registered and listed as an add-in, behaving as QXTEST_ADDIN says.
  explicit HostileAddIn(const char* behaviour) : behaviour_("QXTEST_ADDIN", behaviour) {}
  void SetUp() override {
    ASSERT_EQ(registerAddIn().status, 0);
    ASSERT_EQ(run(program("automation_test_server"), {}).status, 0);
    writeFile(platformDir() / "Windows" / "vbaddin.ini", "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n");
  }
  void listIt() const {
    writeFile(platformDir() / "Windows" / "vbaddin.ini", "[Add-Ins32]\r\nQuendrilax.Connect=1\r\nQxTest.Server=1\r\n");
  }

 private:
  tests::support::ScopedEnv behaviour_;
};

class NestingAddIn : public HostileAddIn {
 protected:
  NestingAddIn() : HostileAddIn("nest") {}
};

class SilentAddIn : public HostileAddIn {
 protected:
  SilentAddIn() : HostileAddIn("hang") {}
};

const std::vector<std::string> processModule1 = {"code Module1", "menu Add-Ins Quendrilax",
                                                 "click frmAddIn \"&Quendrilax\""};

TEST_F(NestingAddIn, CallsWithoutEndFailWithOutOfStackSpaceAndTheIdeGoesOn) {
  listIt();
  std::vector<std::string> commands = processModule1;
  commands.push_back("save");
  const Outcome run = ide(commands);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("start-up: QxTest.Server: Error 28: Out of stack space"), std::string::npos) << run.err;
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);
}

// In a script the time limit cuts the silent add-in off: its call fails, the script stops
// with a non-zero status, and the IDE's end does not wait on the add-in either.
TEST_F(SilentAddIn, AScriptCutsItOffAfterTheTimeLimitAndFails) {
  std::vector<std::string> args{"--addin-timeout", "1", "Example.vbp"};
  for (const std::string& command : processModule1) args.insert(args.end(), {"-c", command});
  args.insert(args.end(), {"-c", "connect QxTest.Server", "-c", "save"});
  const Outcome run = this->run(program("ide"), args);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("the add-in QxTest.Server is not responding: cut off after 1 seconds"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("connect: Error 462: "), std::string::npos) << run.err;
}

TEST_F(SilentAddIn, AtStartUpItIsCutOffAndTheOthersWork) {
  listIt();
  std::vector<std::string> args{"--addin-timeout", "1", "Example.vbp"};
  for (const std::string& command : processModule1) args.insert(args.end(), {"-c", command});
  args.insert(args.end(), {"-c", "save"});
  const Outcome run = this->run(program("ide"), args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("start-up: QxTest.Server: Error 462: "), std::string::npos) << run.err;
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);
}

// The add-in stops between commands; the script's quit cuts its disconnection off, and that
// is a failure of the script.
TEST_F(IdeEndToEnd, AnAddInCutOffAtQuitFailsTheScript) {
  ASSERT_EQ(registerAddIn().status, 0);
  tests::support::StartedProgram ide(program("ide"), {"--addin-timeout", "1", "Example.vbp"}, project());
  ide.write("menu Add-Ins Quendrilax\nwindows\n");
  ASSERT_TRUE(ide.awaitOutput("frmAddIn")) << ide.err();
  const pid_t addIn = processOf(program("Quendrilax"), platformDir());
  ASSERT_NE(addIn, 0);
  kill(addIn, SIGSTOP);
  ide.write("quit\n");
  const Outcome ended = ide.finish();
  kill(addIn, SIGKILL);
  EXPECT_EQ(ended.status, 1) << ended.err;
  EXPECT_NE(ended.err.find("the add-in Quendrilax.Connect is not responding: cut off after 1 seconds"),
            std::string::npos)
      << ended.err;
}

}  // namespace
}  // namespace ide::endtoend
