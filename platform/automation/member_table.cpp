/*
 * Gives member handlers checked access to a call's arguments: a missing required one raises 450, a
 * missing optional one yields the fallback, and the errors raised here carry an empty source.
 */
#include "platform/automation/member_table.h"

#include <algorithm>

namespace automation {

void raiseForCaller(int32_t number) { throw vb::Error(number, std::string(vb::standardDescription(number)), {}); }

vb::Variant& arg(Args& args, size_t index) {
  if (index >= args.size()) raiseForCaller(vb::err::WrongArguments);
  return args[index];
}

vb::Variant optionalArg(const Args& args, size_t index, vb::Variant fallback) {
  if (index < args.size()) return args[index];
  return fallback;
}

const vb::Variant& assigned(Args& args) {
  if (args.empty()) raiseForCaller(vb::err::WrongArguments);
  return args.back();
}

}  // namespace automation
