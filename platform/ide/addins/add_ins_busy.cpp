#include "platform/ide/addins/add_ins_busy.h"

#include <signal.h>

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>

#include "platform/automation/pending_call.h"

namespace ide {

namespace {

using automation::PendingAnswer;
using automation::PendingCall;

volatile sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt(int) { interrupted = 1; }

// Without SA_RESTART, so that Ctrl-C breaks the wait for a reply at once.
void catchInterrupt() {
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

// Whether a broken wait was broken by Ctrl-C rather than by another signal.
bool takeInterrupt() {
  const bool was = interrupted != 0;
  interrupted = 0;
  return was;
}

// Only Enter waits and c cuts off; another answer asks again. The end of input gives up the
// wait: there may be nobody left to ask again.
PendingAnswer askUser(std::ostream& err, std::istream& askAt, const PendingCall& call) {
  for (;;) {
    err << "the add-in " << call.peer << " is not responding: Enter waits on it, c cuts it off: " << std::flush;
    std::string answer;
    if (!std::getline(askAt, answer)) {
      askAt.clear();
      err << '\n';
      return PendingAnswer::CutOff;
    }
    if (answer.ends_with('\r')) answer.pop_back();
    if (answer.empty()) return PendingAnswer::Wait;
    if (answer == "c") return PendingAnswer::CutOff;
  }
}

PendingAnswer applyTimeLimit(std::ostream& err, std::chrono::seconds timeLimit, const PendingCall& call) {
  if (call.silent < timeLimit) {
    if (call.silent < notRespondingAfter * 2) err << "the add-in " << call.peer << " is not responding\n";
    return PendingAnswer::Wait;
  }
  err << "the add-in " << call.peer << " is not responding: cut off after " << timeLimit.count() << " seconds\n";
  return PendingAnswer::CutOff;
}

}  // namespace

void waitOnAddInsAsVbDoes(automation::Apartment& apartment, std::ostream& err, std::istream* askAt,
                          std::chrono::seconds timeLimit) {
  catchInterrupt();
  const std::chrono::milliseconds askEvery = askAt ? notRespondingAfter : std::min(notRespondingAfter, timeLimit);
  apartment.setPendingCallPolicy({askEvery, [&err, askAt, timeLimit](const PendingCall& call) {
                                    if (call.interrupted) {
                                      if (!takeInterrupt()) return PendingAnswer::Wait;
                                      err << "\nthe call into the add-in " << call.peer << " is cut off\n";
                                      return PendingAnswer::CutOff;
                                    }
                                    return askAt ? askUser(err, *askAt, call) : applyTimeLimit(err, timeLimit, call);
                                  }});
}

}  // namespace ide
