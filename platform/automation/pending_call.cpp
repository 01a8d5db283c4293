/*
 * Keeps one policy for the whole process, built on first use and without a decision function until
 * set.
 */
#include "platform/automation/pending_call.h"

namespace automation {

namespace {

PendingCallPolicy& current() {
  static PendingCallPolicy policy;
  return policy;
}

}  // namespace

void setPendingCallPolicy(PendingCallPolicy policy) { current() = std::move(policy); }
const PendingCallPolicy& pendingCallPolicy() { return current(); }

}  // namespace automation
