#pragma once
// Waiting for a descriptor of a channel to become ready. The peer of a channel is a process
// on the same machine, and most of its answers come within microseconds; a process that
// blocks at once lets its processor halt, and on a virtual machine waking it again takes
// longer than the answer did. So a wait first looks for a short while, then blocks.

#include <chrono>

namespace automation {

// How long a wait looks before it blocks: longer than most answers take, a piece of a module
// read across included, also on a busy machine (60 us caught too few of them there); short
// next to a wait for a person or a long operation, which blocks after it.
constexpr std::chrono::microseconds kLookBeforeBlocking{250};

// Whether fd is ready for events within kLookBeforeBlocking; false at once when this process
// may run on one processor only, where looking would keep the peer from answering.
bool readySoon(int fd, short events);

// Returns once fd is ready for events (or has failed or hung up).
void waitUntilReady(int fd, short events);

}  // namespace automation
