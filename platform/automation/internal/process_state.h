#pragma once
// Whether another process of this machine has ended, looked up without waiting and without
// waiting for it (the thread that reaps a server that activation started does that).

#include <sys/types.h>

namespace automation {

// True once the process is ending: killed or exiting (even while the kernel is still closing
// its descriptors), ended and not yet reaped, or gone. A killed process lets go of its memory
// a moment before its descriptors, so the end of its channel alone comes too late for a
// caller that has just seen it go.
bool isEnding(pid_t pid);

}  // namespace automation
