#include "platform/automation/internal/process_state.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace automation {
namespace {

// Running, then killed and not yet reaped, then gone, whatever the program's name holds: the
// fields are counted from the name's last parenthesis. A process gone before it is watched
// is ending too.
TEST(ProcessState, AProcessIsEndingFromItsEndOn) {
  EXPECT_FALSE(WatchedProcess(getpid()).isEnding());
  for (const char* name : {"plain", "with spaces", "a) S 1 2 (b", "((", ") Z 0 0 0 0 4"}) {
    SCOPED_TRACE(name);
    int named[2];
    ASSERT_EQ(pipe(named), 0);
    const pid_t child = fork();
    if (child == 0) {
      prctl(PR_SET_NAME, name);
      const char done = 1;
      if (write(named[1], &done, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    ASSERT_GT(child, 0);
    char done = 0;
    ASSERT_EQ(read(named[0], &done, 1), 1);
    close(named[0]);
    close(named[1]);
    const WatchedProcess watched(child);
    EXPECT_FALSE(watched.isEnding());
    ASSERT_EQ(kill(child, SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);
    EXPECT_TRUE(watched.isEnding());
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(watched.isEnding());
    EXPECT_TRUE(WatchedProcess(child).isEnding());
  }
}

}  // namespace
}  // namespace automation
