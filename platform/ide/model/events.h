#pragma once
// Events: where an add-in finds the event sources of the IDE's objects. One menu entry has
// one event source, whoever asks for it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/ide/model/command_bar_events.h"
#include "platform/ide/model/command_bars.h"

namespace ide {

class Events : public automation::Dispatch<Events> {
 public:
  static const automation::MemberTable<Events>& members();

  explicit Events(std::shared_ptr<ide::CommandBars> commandBars) : commandBars_(std::move(commandBars)) {}

  // The entry comes from the caller, maybe from another process: it is known by its
  // InstanceId. Raises 5 for an object that is no entry of the IDE's command bars.
  vb::Variant CommandBarEvents(const vb::Variant& control);

  // The event source of the entry, or null when nobody asked for it.
  std::shared_ptr<ide::CommandBarEvents> sourceOf(vb::Long instanceId) const;
  // Unadvises every sink of every event source and drops the sources.
  void clear();
  // Unadvises the sinks whose program has ended. An entry left without a sink that way goes
  // with its program, which can no longer delete it: picking it would do nothing, and a new
  // connection of the add-in adds an entry of its own. The captions of the entries deleted.
  std::vector<std::string> dropEnded();

 private:
  std::shared_ptr<ide::CommandBars> commandBars_;
  std::map<vb::Long, std::shared_ptr<ide::CommandBarEvents>> sources_;
};

}  // namespace ide
