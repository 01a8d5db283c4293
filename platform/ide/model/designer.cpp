/*
 * Gives automation clients the controls of a component's designer. A Designer builds its
 * VBControls once, from the entries of the component's file, and returns that same collection on
 * each request. Item then hands out the control objects made at that time.
 */
#include "platform/ide/model/designer.h"

#include "platform/ide/files/project.h"
#include "platform/ide/model/host_errors.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<VBControls>& VBControls::members() {
  static const automation::MemberTable<VBControls> table{
      {"Count", CallKind::PropertyGet, [](VBControls& c, Args&) { return vb::Variant(c.Count()); }},
      {"Item", CallKind::Method, [](VBControls& c, Args& a) { return c.Item(automation::arg(a, 0)); }},
  };
  return table;
}

// Makes one object per entry up front, in the order given, so the same index keeps giving the same
// object.
VBControls::VBControls(const std::vector<ControlEntry>& controls) {
  for (const ControlEntry& control : controls) controls_.push_back(std::make_shared<VBControl>(control));
}

vb::Variant VBControls::Item(const vb::Variant& index) const {
  return vb::Variant(controls_[itemPosition(index, controls_.size(), vb::err::SubscriptOutOfRange)]);
}

const automation::MemberTable<Designer>& Designer::members() {
  static const automation::MemberTable<Designer> table{
      {"VBControls", CallKind::PropertyGet, [](Designer& d, Args&) { return d.VBControls(); }},
  };
  return table;
}

// The collection is built for every component type, and the type is checked only when a client
// asks for it. The ide:: prefix is needed because inside Designer the plain name VBControls means
// the method.
Designer::Designer(int32_t componentType, const std::vector<ControlEntry>& controls)
    : componentType_(componentType), controls_(std::make_shared<ide::VBControls>(controls)) {}

vb::Variant Designer::VBControls() const {
  // The forms designer's own object model has no such collection.
  if (componentType_ == component_type::MSForm) raiseHostError(vb::err::NotSupported);
  return vb::Variant(controls_);
}

}  // namespace ide
