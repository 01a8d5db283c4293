#pragma once
// CommandBars: the IDE's menus and toolbars. CommandBar: one of them, by its name. The IDE
// has an "Add-Ins" menu holding its own entry "&Add-In Manager...".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/ide/model/command_bar_control.h"

namespace ide {

class CommandBar : public automation::Dispatch<CommandBar> {
 public:
  static const automation::MemberTable<CommandBar>& members();

  explicit CommandBar(std::string name) : name_(std::move(name)), controls_(std::make_shared<CommandBarControls>()) {}

  const std::string& Name() const { return name_; }
  vb::Variant Controls() const { return vb::Variant(controls_); }
  CommandBarControls& controls() const { return *controls_; }

 private:
  std::string name_;
  std::shared_ptr<CommandBarControls> controls_;
};

class CommandBars : public automation::Dispatch<CommandBars> {
 public:
  static const automation::MemberTable<CommandBars>& members();

  CommandBars();

  vb::Long Count() const { return static_cast<vb::Long>(bars_.size()); }
  // By name (without regard to case) or 1-based index; 5 when there is no such bar, as the
  // command bars answer.
  vb::Variant Item(const vb::Variant& indexOrName) const;

  std::shared_ptr<CommandBar> find(std::string_view name) const;
  // The entry of any bar with that id, or null.
  std::shared_ptr<CommandBarControl> findControl(vb::Long instanceId) const;

 private:
  std::vector<std::shared_ptr<CommandBar>> bars_;
};

}  // namespace ide
