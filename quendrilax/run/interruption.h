#pragma once
// Ctrl-C, SIGTERM and a hang-up end a run as a failure does, and at once: a call into the
// add-in that waits is cut off, no module is saved after the signal came, and the run's
// temporary platform folder goes with the objects that hold it. The program then ends by the
// same signal, so that its caller sees why. A save that has begun is finished first: a
// module is written whole or not at all, and so is the set of modules one save writes.

#include <string>

#include "platform/automation/apartment.h"

namespace run {

// Catches the three signals from now on, and makes the apartment cut off a waiting call once
// one has come.
void catchEndingSignals(automation::Apartment& apartment);

// The signal that came, or 0.
int endingSignal();
// Raises ide::Failure naming the signal once one has come.
void stopWhenInterrupted();

// Holds the signals back for its lifetime: one that comes meanwhile counts once it ends.
class WithoutInterruption {
 public:
  WithoutInterruption();
  ~WithoutInterruption();
  WithoutInterruption(const WithoutInterruption&) = delete;
  WithoutInterruption& operator=(const WithoutInterruption&) = delete;
};

// Ends the program by the signal that came, its default action restored; returns when none did.
void endAsSignalled();

}  // namespace run
