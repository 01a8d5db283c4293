/*
 * Keeps the buttons of a command bar and lets automation callers add, find, caption and delete
 * them. The bar owns its controls through controls_, while a control refers back through a weak
 * pointer, so the two do not keep each other alive. Delete cuts that link and takes the control
 * out of the list; a caller may still hold the object, but its members then raise an error.
 */
#include "platform/ide/model/command_bar_control.h"

#include <algorithm>

#include "platform/forms/font.h"
#include "platform/ide/model/host_errors.h"
#include "platform/runtime/strings.h"

namespace ide {

using automation::Args;
using automation::CallKind;

namespace {

constexpr vb::Long kButton = 1;  // msoControlButton

// Ids start at 1 and are shared by the controls of all bars; a deleted control's id is not given
// out again.
vb::Long nextInstanceId() {
  static vb::Long last = 0;
  return ++last;
}

}  // namespace

const automation::MemberTable<CommandBarControl>& CommandBarControl::members() {
  static const automation::MemberTable<CommandBarControl> table{
      {"Caption", CallKind::PropertyGet, [](CommandBarControl& c, Args&) { return vb::Variant(c.Caption()); }},
      {"Caption", CallKind::PropertyLet,
       [](CommandBarControl& c, Args& a) {
         c.setCaption(automation::assigned(a).toString());
         return vb::Variant();
       }},
      {"Delete", CallKind::Method,
       [](CommandBarControl& c, Args&) {
         c.Delete();
         return vb::Variant();
       }},
      {"InstanceId", CallKind::PropertyGet, [](CommandBarControl& c, Args&) { return vb::Variant(c.InstanceId()); }},
  };
  return table;
}

CommandBarControl::CommandBarControl(std::string caption, std::weak_ptr<CommandBarControls> bar)
    : caption_(std::move(caption)), instanceId_(nextInstanceId()), bar_(std::move(bar)) {}

void CommandBarControl::checkNotDeleted() const {
  if (deleted()) raiseHostError(vb::err::InvalidProcedureCall);
}

const std::string& CommandBarControl::Caption() const {
  checkNotDeleted();
  return caption_;
}

void CommandBarControl::setCaption(std::string caption) {
  checkNotDeleted();
  caption_ = std::move(caption);
}

void CommandBarControl::Delete() {
  checkNotDeleted();
  const auto keepAlive = shared_from_this();  // the bar may hold the last reference
  // The bar is taken from bar_ before the reset, because remove still needs it.
  const auto bar = bar_.lock();
  bar_.reset();
  bar->remove(*this);
}

vb::Long CommandBarControl::InstanceId() const {
  checkNotDeleted();
  return instanceId_;
}

const automation::MemberTable<CommandBarControls>& CommandBarControls::members() {
  static const automation::MemberTable<CommandBarControls> table{
      {"Add", CallKind::Method, [](CommandBarControls& c, Args& a) { return c.Add(automation::optionalArg(a, 0)); }},
      {"Count", CallKind::PropertyGet, [](CommandBarControls& c, Args&) { return vb::Variant(c.Count()); }},
      {"Item", CallKind::Method, [](CommandBarControls& c, Args& a) { return c.Item(automation::arg(a, 0)); }},
  };
  return table;
}

vb::Variant CommandBarControls::Add(const vb::Variant& type) {
  // A missing type means a button; other kinds are refused before anything is added.
  if (!type.isEmpty() && type.toLong() != kButton) raiseHostError(vb::err::InvalidProcedureCall);
  return vb::Variant(addButton({}));
}

std::shared_ptr<CommandBarControl> CommandBarControls::addButton(std::string caption) {
  // shared_from_this needs a bar already owned by a shared_ptr, so this cannot run in the bar's
  // constructor.
  auto self = std::static_pointer_cast<CommandBarControls>(shared_from_this());
  controls_.push_back(std::make_shared<CommandBarControl>(std::move(caption), self));
  return controls_.back();
}

vb::Variant CommandBarControls::Item(const vb::Variant& index) const {
  // operator[] checks nothing, so itemPosition must return a position below the size passed to it.
  return vb::Variant(controls_[itemPosition(index, controls_.size(), vb::err::InvalidProcedureCall)]);
}

// An exact caption anywhere in the bar wins over a looser match further forward; only then are the
// displayed captions compared with vb::sameText. Among equals the first control is taken, and null
// means that none matched.
std::shared_ptr<CommandBarControl> CommandBarControls::find(std::string_view caption) const {
  for (const auto& control : controls_)
    if (control->Caption() == caption) return control;
  const std::string wanted = forms::displayedCaption(caption);
  for (const auto& control : controls_)
    if (vb::sameText(forms::displayedCaption(control->Caption()), wanted)) return control;
  return nullptr;
}

std::shared_ptr<CommandBarControl> CommandBarControls::findById(vb::Long instanceId) const {
  for (const auto& control : controls_)
    if (control->InstanceId() == instanceId) return control;
  return nullptr;
}

// Compares addresses, so another control with the same caption stays. Controls after the erased
// one move down one position.
void CommandBarControls::remove(const CommandBarControl& control) {
  std::erase_if(controls_, [&](const auto& c) { return c.get() == &control; });
}

}  // namespace ide
