/*
 * Runs a member of the object a Variant holds, either waiting for its result or posting it. Calls,
 * reads and assignments meet in invoke, told apart by their CallKind, while post takes postCall;
 * both go through onObject for the checks and the error source. notify chooses between the two by
 * this thread's count of open scopes.
 */
#include "platform/automation/call.h"

#include "platform/runtime/error.h"

namespace automation {

namespace {

// The PostingNotices scopes open on this thread.
thread_local int postingNotices = 0;

// Holds its own reference while body runs, so the object stays alive even if the member clears the
// caller's variant.
template <class Body>
decltype(auto) onObject(const vb::Variant& object, Body&& body) {
  if (!object.isObject()) vb::raise(vb::err::ObjectRequired);
  const vb::ObjectRef target = object.toObject();
  if (!target) vb::raise(vb::err::ObjectNotSet);
  try {
    return body(*target);
  } catch (vb::Error& e) {
    // Changes the caught error in place, so the rethrow below carries the new source.
    if (e.source().empty()) e.setSource(vb::projectName());
    throw;
  }
}

}  // namespace

vb::Variant invoke(const vb::Variant& object, std::string_view member, CallKind kind, Args& args) {
  return onObject(object, [&](Object& target) { return target.invoke(member, kind, args); });
}

void post(const vb::Variant& object, std::string_view member, Args&& args) {
  onObject(object, [&](Object& target) { target.postCall(member, args); });
}

// A count lets an inner scope end while the outer one goes on posting; a scope must end on the
// thread that opened it.
PostingNotices::PostingNotices() { ++postingNotices; }

PostingNotices::~PostingNotices() { --postingNotices; }

void notify(const vb::Variant& object, std::string_view member, Args&& args) {
  if (postingNotices > 0)
    post(object, member, std::move(args));
  else
    call(object, member, std::move(args));
}

vb::Variant call(const vb::Variant& object, std::string_view member, Args& args) {
  return invoke(object, member, CallKind::Method, args);
}

vb::Variant call(const vb::Variant& object, std::string_view member, Args&& args) {
  return invoke(object, member, CallKind::Method, args);
}

vb::Variant get(const vb::Variant& object, std::string_view member, Args&& args) {
  return invoke(object, member, CallKind::PropertyGet, args);
}

void let(const vb::Variant& object, std::string_view member, vb::Variant value, Args&& args) {
  // The value goes last, behind any indexes: {n, 1} with value v becomes {n, 1, v}.
  args.push_back(std::move(value));
  invoke(object, member, CallKind::PropertyLet, args);
}

void set(const vb::Variant& object, std::string_view member, vb::Variant value, Args&& args) {
  args.push_back(std::move(value));
  invoke(object, member, CallKind::PropertySet, args);
}

}  // namespace automation
