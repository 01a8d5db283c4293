#include "platform/automation/internal/readiness.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/runtime/unique_fd.h"

namespace automation {
namespace {

class ReadinessTest : public ::testing::Test {
 protected:
  ReadinessTest() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    near.reset(fds[0]);
    far.reset(fds[1]);
  }
  vb::UniqueFd near, far;
};

TEST_F(ReadinessTest, LooksOnlyBrieflyAndWaitsForWhatComesLater) {
  EXPECT_FALSE(readySoon(near.get(), POLLIN));  // nothing was sent

  std::thread sender([&] {
    std::this_thread::sleep_for(kLookBeforeBlocking * 50);
    EXPECT_EQ(write(far.get(), "x", 1), 1);
  });
  waitUntilReady(near.get(), POLLIN);  // blocks past the look
  char got = 0;
  EXPECT_EQ(read(near.get(), &got, 1), 1);
  EXPECT_EQ(got, 'x');
  sender.join();

  EXPECT_EQ(write(far.get(), "y", 1), 1);
  waitUntilReady(near.get(), POLLIN);
  far.reset();  // a hung-up peer ends the wait too
  EXPECT_EQ(read(near.get(), &got, 1), 1);
  waitUntilReady(near.get(), POLLIN);
  EXPECT_EQ(read(near.get(), &got, 1), 0);
}

// Where a look finds nothing the peer may be waiting for this processor: the looks shorten,
// and lengthen again as they find what they looked for.
TEST_F(ReadinessTest, TheLookShortensWhereItFindsNothingAndLengthensWhereItFinds) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "on one processor a wait does not look";
  EXPECT_EQ(write(far.get(), "x", 1), 1);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(readySoon(near.get(), POLLIN));
  EXPECT_EQ(nextLook(), kLookBeforeBlocking);
  char got = 0;
  EXPECT_EQ(read(near.get(), &got, 1), 1);

  EXPECT_FALSE(readySoon(near.get(), POLLIN));
  EXPECT_EQ(nextLook(), kLookBeforeBlocking / 2);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(readySoon(near.get(), POLLIN));
  EXPECT_EQ(nextLook(), kShortestLook);
  EXPECT_EQ(write(far.get(), "y", 1), 1);
  EXPECT_TRUE(readySoon(near.get(), POLLIN));
  EXPECT_EQ(nextLook(), kShortestLook * 2);
}

}  // namespace
}  // namespace automation
