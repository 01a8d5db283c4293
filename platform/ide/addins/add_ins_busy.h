#pragma once
// How the IDE waits on an add-in that does not answer a call, as VB does with a busy server.
// After a few seconds of silence the add-in is reported: "the add-in X is not responding".
// At a terminal the user then waits on it (Enter) or cuts it off (c, or the end of input); in
// a script it is cut off once the time limit has passed. Ctrl-C during a call cuts that call's add-in off at once, and
// never ends the IDE. A cut-off add-in's pending call fails with 462 and the IDE goes on,
// with its unsaved work.

#include <chrono>
#include <iosfwd>

#include "platform/automation/apartment.h"

namespace ide {

// The silence after which an add-in is reported as not responding.
constexpr std::chrono::seconds notRespondingAfter{5};
// How long a script waits on an add-in that does not answer, unless told otherwise.
constexpr std::chrono::seconds defaultAddInTimeLimit{30};

// From now on, for every add-in of the apartment: reports go to err; with a terminal (askAt),
// the user is asked there, else the add-in is cut off after timeLimit. Catches Ctrl-C for the
// rest of the program's run.
void waitOnAddInsAsVbDoes(automation::Apartment& apartment, std::ostream& err, std::istream* askAt,
                          std::chrono::seconds timeLimit);

}  // namespace ide
