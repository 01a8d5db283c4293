/*
 * Presents a control read from a designer file as an object with a small property collection.
 * VBControl creates its Properties from the ControlEntry, and Properties turns the entry's name
 * and optional index into Property objects. Clients can only read them, as the member tables offer
 * no way to assign.
 */
#include "platform/ide/model/vb_control.h"

#include "platform/ide/model/host_errors.h"
#include "platform/runtime/strings.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<Property>& Property::members() {
  static const automation::MemberTable<Property> table{
      {"Name", CallKind::PropertyGet, [](Property& p, Args&) { return vb::Variant(p.Name()); }},
      {"Value", CallKind::PropertyGet, [](Property& p, Args&) { return p.Value(); }},
  };
  return table;
}

const automation::MemberTable<Properties>& Properties::members() {
  static const automation::MemberTable<Properties> table{
      {"Count", CallKind::PropertyGet, [](Properties& p, Args&) { return vb::Variant(p.Count()); }},
      {"Item", CallKind::Method, [](Properties& p, Args& a) { return p.Item(automation::arg(a, 0)); }},
  };
  return table;
}

// Name comes first, so index 1 is always Name. Count is 2 for an element of a control array, where
// index 2 is Index, and 1 for other controls.
Properties::Properties(const ControlEntry& control) {
  properties_.push_back(std::make_shared<Property>("Name", vb::Variant(control.name)));
  // This tests whether an index is present, not its value, so element 0 of a control array has an
  // Index property too.
  if (control.index) properties_.push_back(std::make_shared<Property>("Index", vb::Variant(*control.index)));
}

vb::Variant Properties::Item(const vb::Variant& indexOrName) const {
  if (!isItemName(indexOrName))
    return vb::Variant(properties_[itemPosition(indexOrName, properties_.size(), vb::err::SubscriptOutOfRange)]);
  const std::string name = indexOrName.toString();
  // A linear search is enough here, since the list holds at most two properties.
  for (const auto& property : properties_)
    if (vb::sameText(property->Name(), name)) return vb::Variant(property);
  raiseHostError(vb::err::SubscriptOutOfRange);
}

const automation::MemberTable<VBControl>& VBControl::members() {
  static const automation::MemberTable<VBControl> table{
      {"Properties", CallKind::PropertyGet, [](VBControl& c, Args&) { return c.Properties(); }},
  };
  return table;
}

}  // namespace ide
