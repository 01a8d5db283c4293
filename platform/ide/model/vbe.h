#pragma once
// VBE: the IDE's root object, the one an add-in is given. Besides its members it offers the
// IDE's own doings: opening a project, opening and closing code windows, picking a menu entry.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/ide/files/project.h"
#include "platform/ide/model/command_bar_events.h"
#include "platform/ide/model/command_bars.h"
#include "platform/ide/model/events.h"
#include "platform/ide/model/vb_project.h"

namespace ide {

class Vbe : public automation::Dispatch<Vbe> {
 public:
  static const automation::MemberTable<Vbe>& members();

  Vbe();

  // Nothing while no project is open.
  vb::Variant ActiveVBProject() const;
  // Nothing while no code window is open.
  const vb::Variant& ActiveCodePane() const { return activeCodePane_; }
  vb::Variant CommandBars() const { return vb::Variant(commandBars_); }
  vb::Variant Events() const { return vb::Variant(events_); }

  // The open project replaces the one before; its code windows close.
  void open(std::shared_ptr<Project> project);
  // Null while no project is open.
  VBProject* project() const { return project_.get(); }

  // Opens the component's code window, which becomes the active code pane. Raises Failure
  // when there is no open project or no such component.
  void openCodePane(std::string_view component);
  void closeCodePanes();

  // The user picks the entry of the bar: the entry's sinks get Click. Raises Failure when
  // the bar or the entry does not exist, and what a sink raises.
  MenuPick pickMenuEntry(std::string_view bar, std::string_view caption);

  // At the end: the menu entries' event sources go, and the sinks the add-ins advised.
  void releaseEventSources() { events_->clear(); }
  // After an add-in's program has ended: its sinks go, and the menu entries they served. The
  // captions of the entries deleted.
  std::vector<std::string> dropEndedSinks() { return events_->dropEnded(); }

 private:
  std::shared_ptr<VBProject> project_;
  vb::Variant activeCodePane_;
  std::shared_ptr<ide::CommandBars> commandBars_;
  std::shared_ptr<ide::Events> events_;
};

}  // namespace ide
