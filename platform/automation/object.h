#pragma once
// A late-bound object: every call names a member, a kind and its arguments. Host objects and
// the add-in's objects alike implement this one interface; whether the object lives in this
// process or behind a channel is not visible to the caller.

#include <string_view>
#include <vector>

#include "platform/runtime/variant.h"

namespace automation {

enum class CallKind { Method, PropertyGet, PropertyLet, PropertySet };

// The arguments of one call, in order. Every argument is passed by reference: whatever the
// callee leaves in an element comes back to the caller. For a property let or set the new
// value is the last element.
using Args = std::vector<vb::Variant>;

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  // Raises 438 for a member the object does not have, and whatever the member raises.
  virtual vb::Variant invoke(std::string_view member, CallKind kind, Args& args) = 0;

  // A method call whose result and given-back arguments nobody wants, done in the order it
  // was made. An object of this process does it at once; one behind a channel may send it on
  // without waiting (channel.h), its error coming later.
  virtual void postCall(std::string_view member, Args& args) { invoke(member, CallKind::Method, args); }
};

}  // namespace automation
