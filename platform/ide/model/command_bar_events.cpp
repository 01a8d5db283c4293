/*
 * Keeps the sinks of one event source as pairs of cookie and object, and carries a menu click
 * through them. Advise appends a pair, while Unadvise and unadviseEnded erase pairs by cookie or
 * by ended program. fireClick hands one argument array from sink to sink and reads the outcome
 * from it at the end.
 */
#include "platform/ide/model/command_bar_events.h"

#include <algorithm>

#include "platform/automation/call.h"
#include "platform/ide/base/program_end.h"
#include "platform/ide/model/host_errors.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<CommandBarEvents>& CommandBarEvents::members() {
  static const automation::MemberTable<CommandBarEvents> table{
      {"Advise", CallKind::Method,
       [](CommandBarEvents& e, Args& a) { return vb::Variant(e.Advise(automation::arg(a, 0))); }},
      {"Unadvise", CallKind::Method,
       [](CommandBarEvents& e, Args& a) {
         e.Unadvise(automation::arg(a, 0).toLong());
         return vb::Variant();
       }},
  };
  return table;
}

vb::Long CommandBarEvents::Advise(vb::Variant sink) {
  if (!sink.isObject() || sink.isNothing()) raiseHostError(vb::err::InvalidProcedureCall);
  // Erasing sinks leaves lastCookie_ as it is, so a cookie that was taken back does not come to
  // name a later sink. The first one given out is 1.
  sinks_.emplace_back(++lastCookie_, std::move(sink));
  return lastCookie_;
}

void CommandBarEvents::Unadvise(vb::Long cookie) {
  const auto removed = std::erase_if(sinks_, [&](const auto& s) { return s.first == cookie; });
  if (removed == 0) raiseHostError(vb::err::InvalidProcedureCall);
}

size_t CommandBarEvents::unadviseEnded() {
  return std::erase_if(sinks_, [](const auto& s) { return hasEnded(s.second); });
}

MenuPick CommandBarEvents::fireClick(const vb::Variant& control) {
  // A sink may unadvise, or advise another, while it handles the click.
  const auto sinks = sinks_;
  Args args{control, vb::Variant::boolean(false), vb::Variant::boolean(false)};
  for (const auto& sink : sinks) {
    // Only the control is put back before a call, in case the sink before assigned to it.
    // Arguments 1 and 2 stay as they were left.
    args[0] = control;
    automation::call(sink.second, "Click", args);
  }
  return {args[1].toBool(), args[2].toBool()};
}

}  // namespace ide
