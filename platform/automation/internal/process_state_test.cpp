#include "platform/automation/internal/process_state.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace automation {
namespace {

// Running, then killed and not yet reaped, then gone.
TEST(ProcessState, AProcessIsEndingFromItsEndOn) {
  const pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  EXPECT_FALSE(isEnding(child));
  EXPECT_FALSE(isEnding(getpid()));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);
  EXPECT_TRUE(isEnding(child));
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_TRUE(isEnding(child));
}

}  // namespace
}  // namespace automation
