/*
 * Holds the command bars and looks them up for two kinds of caller. Item serves automation clients
 * and raises an error when nothing matches, while find and findControl serve the IDE's own code
 * and return null. Both lookups by name go through find, so they compare names alike.
 */
#include "platform/ide/model/command_bars.h"

#include "platform/ide/model/host_errors.h"
#include "platform/runtime/strings.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<CommandBar>& CommandBar::members() {
  static const automation::MemberTable<CommandBar> table{
      {"Name", CallKind::PropertyGet, [](CommandBar& b, Args&) { return vb::Variant(b.Name()); }},
      {"Controls", CallKind::PropertyGet, [](CommandBar& b, Args&) { return b.Controls(); }},
  };
  return table;
}

const automation::MemberTable<CommandBars>& CommandBars::members() {
  static const automation::MemberTable<CommandBars> table{
      {"Count", CallKind::PropertyGet, [](CommandBars& b, Args&) { return vb::Variant(b.Count()); }},
      {"Item", CallKind::Method, [](CommandBars& b, Args& a) { return b.Item(automation::arg(a, 0)); }},
  };
  return table;
}

// The menu and its own entry exist from construction on, so Count starts at 1 and an added entry
// comes second in the menu.
CommandBars::CommandBars() {
  auto addIns = std::make_shared<CommandBar>("Add-Ins");
  addIns->controls().addButton("&Add-In Manager...");
  bars_.push_back(std::move(addIns));
}

vb::Variant CommandBars::Item(const vb::Variant& indexOrName) const {
  // Only a string counts as a name: the number 1 gives bars_[0], but the string "1" is looked up
  // as a bar called 1.
  if (!isItemName(indexOrName))
    return vb::Variant(bars_[itemPosition(indexOrName, bars_.size(), vb::err::InvalidProcedureCall)]);
  if (auto bar = find(indexOrName.toString())) return vb::Variant(bar);
  raiseHostError(vb::err::InvalidProcedureCall);
}

std::shared_ptr<CommandBar> CommandBars::find(std::string_view name) const {
  for (const auto& bar : bars_)
    if (vb::sameText(bar->Name(), name)) return bar;
  return nullptr;
}

// Asks the bars in order and stops at the first that knows the id.
std::shared_ptr<CommandBarControl> CommandBars::findControl(vb::Long instanceId) const {
  for (const auto& bar : bars_)
    if (auto control = bar->controls().findById(instanceId)) return control;
  return nullptr;
}

}  // namespace ide
