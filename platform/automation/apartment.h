#pragma once
// The apartment one program's channels live in, as COM's: the channels open in it, which
// serveArrivedMessages (channel.h) visits, and what a call into another process does when it
// stays unanswered (pending_call.h), the policy the program gave. main() builds one, which
// is current for the program's run; every channel reaches it as Apartment::current(). A test
// builds its own.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/pending_call.h"
#include "platform/runtime/current.h"
#include "platform/runtime/variant.h"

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

  // The class factories of the servers this program started, by class id, as COM's class
  // table holds them: a server serves every object of its class made while it runs. Held
  // without keeping the factory: the factory whose channel has let it go is no longer found.
  void enterServer(const std::string& classId, const vb::ObjectRef& factory);
  vb::ObjectRef runningServer(std::string_view classId);

 private:
  // Channels on other threads (as in tests) may open at the same time.
  std::mutex mutex_;
  std::vector<std::weak_ptr<Link>> links_;
  std::map<std::string, std::weak_ptr<Object>, std::less<>> servers_;
  PendingCallPolicy policy_;
};

}  // namespace automation
