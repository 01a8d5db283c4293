#pragma once
// CommandBarEvents: the event source of one menu entry. Sinks advise it; when the user picks
// the entry, the IDE calls Click(control, handled, CancelDefault) on every advised sink, in
// the order they advised, handing on what each left in handled and CancelDefault.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/automation/member_table.h"

namespace ide {

struct MenuPick {
  bool handled = false;
  bool cancelDefault = false;
};

class CommandBarEvents : public automation::Dispatch<CommandBarEvents> {
 public:
  static const automation::MemberTable<CommandBarEvents>& members();

  // The cookie that Unadvise takes.
  vb::Long Advise(vb::Variant sink);
  // Raises 5 for a cookie this source did not give out or already took back.
  void Unadvise(vb::Long cookie);
  // Whoever still holds the source (an add-in in another process) holds no sink through it.
  void unadviseAll() { sinks_.clear(); }
  // Unadvises the sinks whose program has ended; how many there were.
  size_t unadviseEnded();
  bool advised() const { return !sinks_.empty(); }

  // Raises what a sink's Click raises; the sinks after it are not called then.
  MenuPick fireClick(const vb::Variant& control);

 private:
  std::vector<std::pair<vb::Long, vb::Variant>> sinks_;
  vb::Long lastCookie_ = 0;
};

}  // namespace ide
