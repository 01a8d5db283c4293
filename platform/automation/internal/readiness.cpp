/*
 * Polls a descriptor repeatedly for an adaptive time and only then sleeps in the kernel. The
 * length of the look is kept per thread, so waits on different descriptors in one thread adjust
 * the same value.
 */
#include "platform/automation/internal/readiness.h"

#include <poll.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>

namespace automation {

namespace {

bool mayRunOnSeveralProcessors() {
  static const bool several = [] {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 1;
  }();
  return several;
}

thread_local std::chrono::microseconds look = kLookBeforeBlocking;

}  // namespace

bool readySoon(int fd, short events) {
  if (!mayRunOnSeveralProcessors()) return false;
  const auto until = std::chrono::steady_clock::now() + look;
  // The poll comes before the clock, so even a thread held up past the deadline checks once.
  do {
    if (readyNow(fd, events)) {
      look = std::min(look * 2, kLookBeforeBlocking);
      return true;
    }
  } while (std::chrono::steady_clock::now() < until);
  look = std::max(look / 2, kShortestLook);
  return false;
}

std::chrono::microseconds nextLook() { return look; }

bool readyNow(int fd, short events) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, 0) > 0;
}

void waitUntilReady(int fd, short events) {
  if (readySoon(fd, events)) return;
  pollfd p{fd, events, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {}
}

}  // namespace automation
