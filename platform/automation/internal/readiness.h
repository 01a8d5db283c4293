#pragma once
// Waiting for a descriptor of a channel to become ready. The peer of a channel is a process
// on the same machine, and most of its answers come within microseconds; a process that
// blocks at once lets its processor halt, and on a virtual machine waking it again takes
// longer than the answer did. So a wait first looks for a short while, then blocks.

#include <chrono>

namespace automation {

// How long a wait looks at most before it blocks: longer than most answers take, a piece of a
// module read across included, also on a busy machine (60 us caught too few of them there);
// short next to a wait for a person or a long operation, which blocks after it.
constexpr std::chrono::microseconds kLookBeforeBlocking{250};
// How long it looks at least.
constexpr std::chrono::microseconds kShortestLook{16};

// Whether fd is ready for events within the look of this thread's next wait. A look that
// finds nothing halves the next one, down to kShortestLook, and one that finds what it looked
// for doubles it, up to kLookBeforeBlocking: on a busy machine the scheduler may put both
// processes of a channel on one processor, and there a look only keeps the peer from
// answering. False at once when this process may run on one processor only.
bool readySoon(int fd, short events);
// How long this thread's next wait looks.
std::chrono::microseconds nextLook();
// Whether fd is ready for events now, without looking (and without changing the next look).
bool readyNow(int fd, short events);

// Returns once fd is ready for events (or has failed or hung up).
void waitUntilReady(int fd, short events);

}  // namespace automation
