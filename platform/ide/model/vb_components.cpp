/*
 * Keeps the project's components twice: in a vector for access by index and in a map for access by
 * name. Both are filled in the constructor and share the same objects, so Item returns the same
 * component either way.
 */
#include "platform/ide/model/vb_components.h"

#include "platform/ide/model/host_errors.h"
#include "platform/runtime/strings.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<VBComponents>& VBComponents::members() {
  static const automation::MemberTable<VBComponents> table{
      {"Count", CallKind::PropertyGet, [](VBComponents& c, Args&) { return vb::Variant(c.Count()); }},
      {"Item", CallKind::Method, [](VBComponents& c, Args& a) { return c.Item(automation::arg(a, 0)); }},
  };
  return table;
}

VBComponents::VBComponents(std::vector<std::shared_ptr<VBComponent>> components) : components_(std::move(components)) {
  // The loop reads the member because the parameter has been moved from. If two names differ only
  // in case, emplace keeps the first, and the second is reachable by index only.
  for (const auto& component : components_) byName_.emplace(vb::UCase(component->Name()), component);
}

vb::Variant VBComponents::Item(const vb::Variant& indexOrName) const {
  if (!isItemName(indexOrName))
    return vb::Variant(components_[itemPosition(indexOrName, components_.size(), vb::err::SubscriptOutOfRange)]);
  if (auto component = find(indexOrName.toString())) return vb::Variant(component);
  raiseHostError(vb::err::SubscriptOutOfRange);
}

std::shared_ptr<VBComponent> VBComponents::find(std::string_view name) const {
  // The name must be folded with the same UCase as the keys, or the lookup would miss.
  const auto found = byName_.find(vb::UCase(name));
  return found == byName_.end() ? nullptr : found->second;
}

}  // namespace ide
