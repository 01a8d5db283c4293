// The IDE at a terminal: a prompt, help, a failing command that does not end the session, a
// message box that waits for Enter, and the add-in's process killed while it waits or between
// commands.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

// The ide program on the example project, its standard streams a pseudo-terminal.
class Terminal {
 public:
  // With errors set, standard error goes there instead, and a hang-up is ignored, as nohup
  // has it: the program outlives its terminal.
  explicit Terminal(const std::filesystem::path& folder, const std::filesystem::path& errors = {}) {
    const std::string program = tests::support::program("ide").string();
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (!errors.empty()) {
        signal(SIGHUP, SIG_IGN);
        dup2(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      }
      if (chdir(folder.c_str()) == 0) execl(program.c_str(), program.c_str(), "Example.vbp", nullptr);
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // What the terminal shows until text appears, from the last call on; fails the test when
  // the program ends first or has shown nothing for a minute (it hangs).
  std::string readUntil(std::string_view text) {
    for (;;) {
      if (const size_t at = shown_.find(text, read_); at != std::string::npos) {
        std::string part = shown_.substr(read_, at + text.size() - read_);
        read_ = at + text.size();
        return part;
      }
      if (!readMore()) {
        ADD_FAILURE() << "never shown: " << text << "\nshown: " << shown_.substr(read_);
        return {};
      }
    }
  }

  void type(std::string_view line) { write(std::string(line) + "\r"); }
  // Keys as they are, such as Ctrl-D ("\x04"). At the prompt they wait for the line editor to
  // hold the terminal: a key that reaches the terminal's own line discipline first is read
  // otherwise (Ctrl-C, Ctrl-D echoed and lost) on a loaded machine.
  void write(std::string_view keys) {
    if (std::string_view(shown_).ends_with("ide> ")) awaitLineEditor();
    EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The terminal closes, as when its window is closed.
  void hangUp() {
    close(master_);
    master_ = -1;
  }

  // Everything until the program has ended; its exit status. A program that does not end
  // fails the test instead of holding up the whole run.
  int finish() {
    while (readMore()) {}
    int status = 0;
    for (int waited = 0; waitpid(pid_, &status, WNOHANG) == 0; ++waited) {
      if (waited == 100) {
        ADD_FAILURE() << "the program did not end; shown: " << shown_.substr(read_);
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(100'000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // The line editor turns the terminal's line editing off while it reads a line.
  void awaitLineEditor() const {
    for (int waited = 0; waited < 200; ++waited) {
      termios mode{};
      if (tcgetattr(master_, &mode) != 0 || !(mode.c_lflag & ICANON)) return;
      usleep(10'000);
    }
  }

  bool readMore() {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 60'000) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    shown_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
  size_t read_ = 0;
};

class AtATerminal : public IdeEndToEnd {
 protected:
  void SetUp() override { ASSERT_EQ(registerAddIn().status, 0); }
};

TEST_F(AtATerminal, APromptHelpAndAFailingCommandThatDoesNotEndTheSession) {
  Terminal ide(project());
  ide.readUntil("ide> ");
  ide.type("help");
  EXPECT_NE(ide.readUntil("ide> ").find("show [WINDOW]"), std::string::npos);
  ide.type("frobnicate");
  EXPECT_NE(ide.readUntil("ide> ").find("unknown command: frobnicate (help lists the commands)"), std::string::npos);
  ide.type("windows");
  EXPECT_NE(ide.readUntil("ide> ").find("frmAbout"), std::string::npos);
  ide.type("quit");
  EXPECT_EQ(ide.finish(), 0);
}

// Nothing but a line tells the user at a terminal that the add-in's About box opened at its
// connection, or which files save wrote; the window opened from the menu is the user's doing.
TEST_F(AtATerminal, SaysWhichWindowOpenedByItselfAndWhichFilesSaveWrote) {
  Terminal ide(project());
  const std::string started = ide.readUntil("ide> ");
  EXPECT_NE(started.find("the window frmAbout \"Quendrilax Add-In\" opened (show draws it)\r\n"), std::string::npos)
      << started;
  for (const char* command : {"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\""}) {
    ide.type(command);
    EXPECT_EQ(ide.readUntil("ide> ").find("opened"), std::string::npos) << command;
  }
  ide.type("save");
  EXPECT_NE(ide.readUntil("ide> ").find("saved Module1.bas\r\n"), std::string::npos);
  ide.type("save");
  EXPECT_NE(ide.readUntil("ide> ").find("nothing to save\r\n"), std::string::npos);
  for (const char* command : {"click frmAbout OK", "disconnect Quendrilax.Connect"}) {
    ide.type(command);
    ide.readUntil("ide> ");
  }
  ide.type("connect Quendrilax.Connect");
  EXPECT_NE(ide.readUntil("ide> ").find("the window frmAbout"), std::string::npos);
  ide.type("quit");
  EXPECT_EQ(ide.finish(), 0);
}

// The error box waits for Enter; meanwhile the add-in's process is killed.
TEST_F(AtATerminal, TheAddInKilledDuringACommandLeavesTheIdeWorkingAndAbleToSave) {
  Terminal ide(project());
  ide.readUntil("ide> ");
  for (const char* command :
       {"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\"", "code Customer",
        "click frmAddIn \"&Options >>\"", "type frmAddIn txt(1) \"\\r\\n    %fShowError\\r\\n    Exit %t\\r\\n\"",
        "click frmAddIn cmd(4)"}) {
    ide.type(command);
    ide.readUntil("ide> ");
  }
  ide.type("click frmAddIn cmd(2)");
  EXPECT_NE(ide.readUntil("(press Enter)").find("[MsgBox \"Error\" style 48]"), std::string::npos);
  const pid_t addIn = processOf(program("Quendrilax"), platformDir());
  ASSERT_NE(addIn, 0);
  ASSERT_EQ(kill(addIn, SIGKILL), 0);
  ide.type("");
  const std::string said = ide.readUntil("ide> ");
  EXPECT_NE(said.find("click: Error 462: "), std::string::npos) << said;
  EXPECT_NE(said.find("the add-in Quendrilax.Connect has ended: it is no longer connected"), std::string::npos) << said;
  EXPECT_NE(said.find("the window frmAddIn is gone with its program"), std::string::npos) << said;

  ide.type("windows");
  EXPECT_EQ(ide.readUntil("ide> ").find("frmA"), std::string::npos);
  ide.type("save");
  ide.readUntil("ide> ");
  ide.type("quit");
  EXPECT_EQ(ide.finish(), 0);
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);
}

// Ctrl-D at a message box answers it; the next message box waits for Enter again, so that a
// line typed then answers it and is not taken for a command.
TEST_F(AtATerminal, CtrlDAnswersOneMessageBox) {
  Terminal ide(project());
  ide.readUntil("ide> ");
  for (const char* command :
       {"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"",
        "type frmAddIn txt(1) \"\\r\\n    %fShowError\\r\\n    Exit %t\\r\\n\"", "click frmAddIn cmd(4)"}) {
    ide.type(command);
    ide.readUntil("ide> ");
  }
  ide.type("click frmAddIn cmd(2)");
  ide.readUntil("(press Enter)");
  ide.write("\x04");
  ide.readUntil("ide> ");
  ide.type("click frmAddIn cmd(2)");
  ide.readUntil("(press Enter)");
  ide.type("quit");
  ide.readUntil("ide> ");
  ide.type("windows");
  EXPECT_NE(ide.readUntil("ide> ").find("frmAddIn"), std::string::npos);
  ide.type("quit");
  ide.readUntil("[c]ancel: ");
  ide.type("n");
  EXPECT_EQ(ide.finish(), 0);
}

// The terminal goes while the IDE asks whether to save: the end of input is Cancel, and with
// nobody left to ask the IDE ends, naming what is not saved, with status 1.
TEST_F(AtATerminal, TheTerminalGoneAtAQuestionEndsTheIdeNamingTheUnsavedWork) {
  const std::filesystem::path errors = project("../ide-errors");
  Terminal ide(project(), errors);
  ide.readUntil("ide> ");
  for (const char* command : {"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\""}) {
    ide.type(command);
    ide.readUntil("ide> ");
  }
  ide.type("quit");
  ide.readUntil("[c]ancel: ");
  ide.hangUp();
  EXPECT_EQ(ide.finish(), 1);
  EXPECT_NE(tests::support::readFile(errors).find("ide: the changes to Module1 are not saved"), std::string::npos)
      << tests::support::readFile(errors);
}

// Leaving with unsaved changes asks, as VB does, whether to save them: Cancel (or Ctrl-D)
// stays at the prompt, Yes saves and ends.
TEST_F(AtATerminal, LeavingWithUnsavedChangesAsksWhetherToSaveThem) {
  const std::string before = projectFile("Module1.bas");
  Terminal ide(project());
  ide.readUntil("ide> ");
  for (const char* command : {"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\""}) {
    ide.type(command);
    ide.readUntil("ide> ");
  }
  ide.type("quit");
  EXPECT_NE(ide.readUntil("[c]ancel: ").find("Save changes to the following modules?\r\n  Module1\r\n"),
            std::string::npos);
  ide.type("c");
  ide.readUntil("ide> ");
  ide.write("\x04");
  ide.readUntil("[c]ancel: ");
  ide.write("\x04");
  ide.readUntil("ide> ");
  EXPECT_EQ(projectFile("Module1.bas"), before);
  ide.type("quit");
  ide.readUntil("[c]ancel: ");
  ide.type("y");
  EXPECT_EQ(ide.finish(), 0);
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);
}

// The add-in's process killed while the IDE waits for a command: the next command finds it
// gone with its windows and its menu entry, and it can be connected again and used.
TEST_F(AtATerminal, AnAddInKilledBetweenCommandsIsForgottenAndCanBeConnectedAgain) {
  Terminal ide(project());
  ide.readUntil("ide> ");
  auto killAddIn = [this] {
    const pid_t addIn = processOf(program("Quendrilax"), platformDir());
    ASSERT_NE(addIn, 0);
    ASSERT_EQ(kill(addIn, SIGKILL), 0);
    while (processOf(program("Quendrilax"), platformDir()) == addIn) usleep(1000);
  };
  killAddIn();
  ide.type("windows");
  const std::string said = ide.readUntil("ide> ");
  for (const char* part : {"the add-in Quendrilax.Connect has ended: it is no longer connected",
                           "the window frmAbout is gone with its program", "the menu entry "})
    EXPECT_NE(said.find(part), std::string::npos) << said;
  EXPECT_EQ(said.find("shown"), std::string::npos) << said;

  for (const char* command : {"connect Quendrilax.Connect", "menu Add-Ins Quendrilax"}) {
    ide.type(command);
    const std::string answer = ide.readUntil("ide> ");
    EXPECT_EQ(answer.find("Error"), std::string::npos) << answer;
  }
  ide.type("windows");
  EXPECT_NE(ide.readUntil("ide> ").find("frmAddIn\t\"Quendrilax  Version 1.0.15\"\tshown"), std::string::npos);

  // Killed again, and the input ends: the IDE says so and ends as usual.
  killAddIn();
  ide.write("\x04");
  ide.readUntil("the add-in Quendrilax.Connect has ended");
  EXPECT_EQ(ide.finish(), 0);
}

// A stopped add-in holds up no command that does not need it; one that does waits, is
// reported as not responding, and is cut off at the user's word; the work is saved.
TEST_F(AtATerminal, AStoppedAddInIsReportedAndCutOffAndTheWorkCanBeSaved) {
  Terminal ide(project());
  ide.readUntil("ide> ");
  for (const char* command : {"code Module1", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\""}) {
    ide.type(command);
    ide.readUntil("ide> ");
  }
  const pid_t addIn = processOf(program("Quendrilax"), platformDir());
  ASSERT_NE(addIn, 0);
  ASSERT_EQ(kill(addIn, SIGSTOP), 0);
  ide.type("windows");
  EXPECT_NE(ide.readUntil("ide> ").find("frmAddIn"), std::string::npos);
  ide.type("click frmAddIn \"&Quendrilax\"");
  ide.readUntil("the add-in Quendrilax.Connect is not responding: Enter waits on it, c cuts it off: ");
  ide.type("wait");  // no answer: asked again
  ide.readUntil("the add-in Quendrilax.Connect is not responding: Enter waits on it, c cuts it off: ");
  ide.type("c");
  EXPECT_NE(ide.readUntil("ide> ").find("click: Error 462: "), std::string::npos);
  ide.type("save");
  ide.readUntil("ide> ");
  kill(addIn, SIGKILL);  // it holds the terminal open
  ide.type("quit");
  EXPECT_EQ(ide.finish(), 0);
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\"\r\n"), std::string::npos);
}

// Ctrl-C during a call into an add-in that never answers cuts that call off, and at the
// prompt drops the line typed; the IDE goes on.
TEST_F(AtATerminal, CtrlCCutsOffACallAndLeavesTheIdeRunning) {
  ASSERT_EQ(run(program("automation_test_server"), {}).status, 0);
  const tests::support::ScopedEnv silent("QXTEST_ADDIN", "hang");
  Terminal ide(project());
  ide.readUntil("ide> ");
  ide.write("comp\x03");
  ide.readUntil("ide> ");
  ide.type("connect QxTest.Server");
  while (processOf(program("automation_test_server"), platformDir()) == 0) usleep(1000);
  usleep(100'000);
  ide.write("\x03");
  const std::string said = ide.readUntil("ide> ");
  EXPECT_NE(said.find("the call into the add-in QxTest.Server is cut off"), std::string::npos) << said;
  EXPECT_NE(said.find("connect: Error 462: "), std::string::npos) << said;
  ide.type("components");
  EXPECT_NE(ide.readUntil("ide> ").find("Module1"), std::string::npos);
  ide.type("quit");
  EXPECT_EQ(ide.finish(), 0);
}

}  // namespace
}  // namespace ide::endtoend
