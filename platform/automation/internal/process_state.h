#pragma once
// Whether another process of this machine has ended, looked up without waiting and without
// waiting for it (the thread that reaps a server that activation started does that).

#include <sys/types.h>

#include "platform/runtime/unique_fd.h"

namespace automation {

// A process looked at as often as asked: the file where the kernel shows its state is opened
// once, and stays the file of that process even once its number is given to another.
class WatchedProcess {
 public:
  explicit WatchedProcess(pid_t pid);

  // True once the process is ending: killed or exiting (even while the kernel is still closing
  // its descriptors), ended and not yet reaped, or gone. A killed process lets go of its memory
  // a moment before its descriptors, so the end of its channel alone comes too late for a
  // caller that has just seen it go.
  bool isEnding() const;

 private:
  pid_t pid_;
  vb::UniqueFd stat_;  // /proc/PID/stat; not open when it could not be opened
};

}  // namespace automation
