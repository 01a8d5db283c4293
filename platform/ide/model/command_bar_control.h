#pragma once
// CommandBarControl: one entry of a command bar (a menu or toolbar), and CommandBarControls,
// the entries of one bar.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"

namespace ide {

class CommandBarControls;

class CommandBarControl : public automation::Dispatch<CommandBarControl> {
 public:
  static const automation::MemberTable<CommandBarControl>& members();

  CommandBarControl(std::string caption, std::weak_ptr<CommandBarControls> bar);

  // Every member of an entry that was deleted raises 5.
  const std::string& Caption() const;
  void setCaption(std::string caption);
  void Delete();
  // Tells entries apart without regard to which process holds a reference to one.
  vb::Long InstanceId() const;

  bool deleted() const { return bar_.expired(); }

 private:
  void checkNotDeleted() const;

  std::string caption_;
  vb::Long instanceId_;
  std::weak_ptr<CommandBarControls> bar_;
};

class CommandBarControls : public automation::Dispatch<CommandBarControls> {
 public:
  static const automation::MemberTable<CommandBarControls>& members();

  // Add(Type, Id, Parameter, Before, Temporary) appends a button entry; only Type 1 (a
  // button, the default) is known, other types raise 5.
  vb::Variant Add(const vb::Variant& type);
  vb::Long Count() const { return static_cast<vb::Long>(controls_.size()); }
  // 1-based; 5 outside 1 .. Count, as the command bars' collections answer.
  vb::Variant Item(const vb::Variant& index) const;

  std::shared_ptr<CommandBarControl> addButton(std::string caption);

  // The entry whose caption is caption, or that reads so without its access-key marks and
  // without regard to case; null when there is none.
  std::shared_ptr<CommandBarControl> find(std::string_view caption) const;
  std::shared_ptr<CommandBarControl> findById(vb::Long instanceId) const;
  void remove(const CommandBarControl& control);

 private:
  std::vector<std::shared_ptr<CommandBarControl>> controls_;
};

}  // namespace ide
