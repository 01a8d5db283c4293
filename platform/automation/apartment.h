#pragma once
// The apartment one program's channels live in, as COM's: the channels open in it, which
// serveArrivedMessages (channel.h) visits, and what a call into another process does when it
// stays unanswered (pending_call.h), the policy the program gave. main() builds one, which
// is current for the program's run; every channel reaches it as Apartment::current(). A test
// builds its own.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/automation/pending_call.h"
#include "platform/runtime/current.h"

namespace automation {

class Link;

class Apartment : public vb::Current<Apartment> {
 public:
  static constexpr const char* kWhat = "The channels' apartment (automation::Apartment)";

  // For every channel from now on. Meant for the thread that uses the channels.
  void setPendingCallPolicy(PendingCallPolicy policy) { policy_ = std::move(policy); }
  const PendingCallPolicy& pendingCallPolicy() const { return policy_; }

  // A channel enters as it opens, and is among the links until it has gone.
  void enter(const std::shared_ptr<Link>& link);
  std::vector<std::shared_ptr<Link>> links();

 private:
  // Channels on other threads (as in tests) may open at the same time.
  std::mutex mutex_;
  std::vector<std::weak_ptr<Link>> links_;
  PendingCallPolicy policy_;
};

}  // namespace automation
