#pragma once
// The one mechanism by which an object answers late-bound calls: a table of its members,
// looked up by name without regard to case (as VB binds names) and by kind. A property get
// also finds a method of the name and the other way round, as IDispatch does for VB.
//
//   class CodeModule : public automation::Dispatch<CodeModule> {
//    public:
//     static const automation::MemberTable<CodeModule>& members();
//   };

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/object.h"
#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"

namespace automation {

// Raises a standard error without a source: the caller's run time names itself, as VB does
// for a failed late-bound call.
[[noreturn]] void raiseForCaller(int32_t number);

// The argument at index, raising 450 when the caller passed fewer.
vb::Variant& arg(Args& args, size_t index);
// The argument at index, or fallback when the caller left it out (VB's Optional).
vb::Variant optionalArg(const Args& args, size_t index, vb::Variant fallback = {});
// The value of a property let or set: the last argument.
const vb::Variant& assigned(Args& args);

template <class T>
class MemberTable {
 public:
  using Handler = std::function<vb::Variant(T&, Args&)>;
  struct Member {
    std::string name;
    CallKind kind;
    Handler handler;
  };

  MemberTable(std::initializer_list<Member> members) : members_(members) {}

  vb::Variant dispatch(T& self, std::string_view name, CallKind kind, Args& args) const {
    if (const Member* m = find(name, kind)) return m->handler(self, args);
    raiseForCaller(vb::err::NotSupported);
  }

  const std::vector<Member>& members() const { return members_; }

 private:
  static bool readable(CallKind k) { return k == CallKind::Method || k == CallKind::PropertyGet; }

  // Callers mostly spell a member as its table does: that look-up compares bytes, and only a
  // name spelt otherwise is compared as VB compares names.
  const Member* find(std::string_view name, CallKind kind) const {
    for (const Member& m : members_)
      if (m.kind == kind && m.name == name) return &m;
    const Member* fallback = nullptr;
    for (const Member& m : members_) {
      if (!vb::sameText(m.name, name)) continue;
      if (m.kind == kind) return &m;
      if (readable(m.kind) && readable(kind)) fallback = &m;
    }
    return fallback;
  }

  std::vector<Member> members_;
};

// Implements Object::invoke from T's static member table (CRTP).
template <class T>
class Dispatch : public Object {
 public:
  vb::Variant invoke(std::string_view member, CallKind kind, Args& args) override {
    return T::members().dispatch(static_cast<T&>(*this), member, kind, args);
  }
};

}  // namespace automation
