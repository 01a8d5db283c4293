/*
 * Maps the InstanceId of a menu entry to its event source. CommandBarEvents creates a source on
 * first request, sourceOf only looks one up for a pick, and clear and dropEnded take sources away
 * again.
 */
#include "platform/ide/model/events.h"

#include "platform/automation/call.h"
#include "platform/ide/model/host_errors.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<Events>& Events::members() {
  static const automation::MemberTable<Events> table{
      {"CommandBarEvents", CallKind::PropertyGet,
       [](Events& e, Args& a) { return e.CommandBarEvents(automation::arg(a, 0)); }},
  };
  return table;
}

vb::Variant Events::CommandBarEvents(const vb::Variant& control) {
  const vb::Long id = automation::get(control, "InstanceId").toLong();
  if (!commandBars_->findControl(id)) raiseHostError(vb::err::InvalidProcedureCall);
  // Indexing the map inserts a null pointer for a new id, which the next line fills. The check
  // above comes first so that unknown ids leave no empty slot.
  auto& source = sources_[id];
  if (!source) source = std::make_shared<ide::CommandBarEvents>();
  return vb::Variant(source);
}

void Events::clear() {
  // A client may still hold a source after the map lets go of it, so its sinks are removed
  // explicitly.
  for (const auto& [id, source] : sources_) source->unadviseAll();
  sources_.clear();
}

std::vector<std::string> Events::dropEnded() {
  std::vector<std::string> deleted;
  for (auto it = sources_.begin(); it != sources_.end();) {
    ide::CommandBarEvents& source = *it->second;
    // unadviseEnded has to run first, as advised() must see the list after the removal. A source
    // that lost no sink is kept even if it has none, since its add-in may have yet to advise.
    if (source.unadviseEnded() == 0 || source.advised()) {
      ++it;
      continue;
    }
    // The entry may already be gone, and then only its source is dropped. The caption is read
    // before Delete because a deleted entry raises 5.
    if (const auto control = commandBars_->findControl(it->first)) {
      deleted.push_back(control->Caption());
      control->Delete();
    }
    it = sources_.erase(it);
  }
  return deleted;
}

std::shared_ptr<ide::CommandBarEvents> Events::sourceOf(vb::Long instanceId) const {
  const auto it = sources_.find(instanceId);
  return it == sources_.end() ? nullptr : it->second;
}

}  // namespace ide
