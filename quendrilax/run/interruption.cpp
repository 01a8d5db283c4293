/*
 * Lets a run end in good order on SIGINT, SIGTERM or SIGHUP. The handler only notes the signal's
 * number; the run asks for it between steps, and a pending call into the add-in is cut off because
 * of it. After its cleanup the program can end by that same signal.
 */
#include "quendrilax/run/interruption.h"

#include <signal.h>
#include <string.h>

#include "platform/automation/pending_call.h"
#include "platform/ide/base/failure.h"

namespace run {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Zero means no signal yet. The type is one that a signal handler may write.
volatile sig_atomic_t signalled = 0;

extern "C" void noteSignal(int number) { signalled = number; }

sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : kEndingSignals) sigaddset(&set, number);
  return set;
}

}  // namespace

void catchEndingSignals(automation::Apartment& apartment) {
  // Without SA_RESTART, so that the signal breaks a wait for the add-in's reply at once.
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : kEndingSignals) sigaction(number, &action, nullptr);
  const automation::PendingCallPolicy asBefore = apartment.pendingCallPolicy();
  apartment.setPendingCallPolicy({asBefore.askEvery,
                                  [asBefore](const automation::PendingCall& call) {
                                    if (signalled != 0) return automation::PendingAnswer::CutOff;
                                    // Without a signal the earlier policy still decides, so its
                                    // time limit stays in force.
                                    return asBefore.decide ? asBefore.decide(call) : automation::PendingAnswer::Wait;
                                  },
                                  &signalled});
}

int endingSignal() { return signalled; }

void stopWhenInterrupted() {
  if (signalled != 0)
    throw ide::Failure(std::string("interrupted by SIG") + sigabbrev_np(signalled) + ": nothing more is saved");
}

WithoutInterruption::WithoutInterruption() {
  // Blocked signals are not lost: they stay pending and arrive when the destructor unblocks them.
  const sigset_t set = endingSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

WithoutInterruption::~WithoutInterruption() {
  const sigset_t set = endingSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void endAsSignalled() {
  const int number = signalled;
  if (number == 0) return;
  // With the default action back, the raised signal ends the process, and the parent sees a death
  // by signal rather than an exit status.
  signal(number, SIG_DFL);
  raise(number);
}

}  // namespace run
