#pragma once
// What a caller does about a call into another process that stays unanswered. As VB's run
// time does with a busy server, the program is asked after a silence whether to wait on or
// to cut the peer off; a cut-off peer's channel closes, so that the waiting call and every
// later one fail with 462. Without a policy a call waits as long as its peer takes. A program
// gives its policy to its apartment (apartment.h).

#include <chrono>
#include <csignal>
#include <functional>
#include <string_view>

namespace automation {

enum class PendingAnswer { Wait, CutOff };

struct PendingCall {
  std::string_view peer;             // the peer's name, as its errors carry it
  std::chrono::milliseconds silent;  // since the peer last sent anything
  bool interrupted;                  // a signal (Ctrl-C) broke the wait
};

struct PendingCallPolicy {
  // The silence before the first question and between further ones; a signal that breaks
  // the wait asks at once.
  std::chrono::milliseconds askEvery{0};
  std::function<PendingAnswer(const PendingCall&)> decide;
  // When it points to a flag that a signal handler has set, every wait cuts its peer off at
  // once, a peer that keeps calling this side back among them.
  const volatile sig_atomic_t* cutOffAll = nullptr;
};

}  // namespace automation
