#pragma once
// An in-memory IDE object model for unit tests: the members the add-in's wrappers call, with
// the host's errors (source "VBIDE"), answering as the IDE's own object model does (the
// contract both keep is tests/object_model). A test builds a project, opens code panes and
// reads the modules back.
//
//   auto vbe = std::make_shared<host::fake::VBE>();
//   auto module1 = vbe->project->add("Module1", 1, {"Option Explicit"});
//   vbe->showCodePane(module1);
//   host::VBE VBInstance{vb::Variant(vbe)};

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/runtime/gap_buffer.h"

namespace host::fake {

// Component types.
constexpr vb::Long StdModule = 1, ClassModule = 2, MSForm = 3, Form = 5, MDIForm = 6, PropertyPage = 7, UserControl = 8;

class CodeModule : public automation::Dispatch<CodeModule> {
 public:
  static const automation::MemberTable<CodeModule>& members();
  CodeModule(std::string name, std::vector<std::string> lines);

  const std::string& name() const { return name_; }
  vb::Long CountOfLines() const;
  // Lines start .. start + count - 1 joined by CR LF; 5 for a negative count, 9 when any of
  // them does not exist.
  std::string Lines(vb::Long start, vb::Long count) const;
  // Before line n (n = CountOfLines + 1 appends); 9 for any other n.
  void InsertLines(vb::Long n, std::string_view text);
  // Lines start .. start + count - 1; 5 for a negative count, 9 when any of them does not
  // exist.
  void DeleteLines(vb::Long start, vb::Long count);
  // The lines of text in the place of line n; 9 when there is no line n.
  void ReplaceLine(vb::Long n, std::string_view text);

  std::vector<std::string> lines() const;
  int readCount() const { return reads_; }

  // Reading this line raises 440, as a host whose module failed under it; 0: none.
  vb::Long unreadableLine = 0;

 private:
  std::string name_;
  // Processing edits while it walks down a module: a gap buffer keeps that linear.
  vb::GapBuffer<std::string> lines_;
  mutable int reads_ = 0;
};

class Property : public automation::Dispatch<Property> {
 public:
  static const automation::MemberTable<Property>& members();
  Property(std::string name, vb::Variant value) : name(std::move(name)), value(std::move(value)) {}
  std::string name;
  vb::Variant value;
};

class Properties : public automation::Dispatch<Properties> {
 public:
  static const automation::MemberTable<Properties>& members();
  std::vector<std::shared_ptr<Property>> items;
};

class VBControl : public automation::Dispatch<VBControl> {
 public:
  static const automation::MemberTable<VBControl>& members();
  explicit VBControl(std::string name);
  std::shared_ptr<Properties> properties = std::make_shared<Properties>();
};

class VBControls : public automation::Dispatch<VBControls> {
 public:
  static const automation::MemberTable<VBControls>& members();
  std::vector<std::shared_ptr<VBControl>> items;
};

class Designer : public automation::Dispatch<Designer> {
 public:
  static const automation::MemberTable<Designer>& members();
  Designer(vb::Long componentType, const std::vector<std::string>& controlNames);
  // Null for a forms-designer form, whose VBControls raises 438.
  std::shared_ptr<VBControls> controls;
};

// A designer that answers nothing, VBControls included.
class BareDesigner : public automation::Dispatch<BareDesigner> {
 public:
  static const automation::MemberTable<BareDesigner>& members();
};

class CodePane;

class VBComponent : public automation::Dispatch<VBComponent> {
 public:
  static const automation::MemberTable<VBComponent>& members();
  VBComponent(std::string name, vb::Long type, std::vector<std::string> lines);

  // The component's code window, the same one every time.
  const std::shared_ptr<CodePane>& codePane();

  std::string name;
  vb::Long type;
  std::shared_ptr<CodeModule> module;
  vb::Variant designer = vb::Variant::nothing();

 private:
  std::shared_ptr<CodePane> codePane_;
};

class VBComponents : public automation::Dispatch<VBComponents> {
 public:
  static const automation::MemberTable<VBComponents>& members();
  // Item by 1-based index or by name (case ignored); 9 when there is no such component.
  std::shared_ptr<VBComponent> Item(const vb::Variant& indexOrName) const;
  std::vector<std::shared_ptr<VBComponent>> items;
};

class VBProject : public automation::Dispatch<VBProject> {
 public:
  static const automation::MemberTable<VBProject>& members();
  // A component of the project; a form type gets a designer with these controls.
  std::shared_ptr<VBComponent> add(std::string name, vb::Long type, std::vector<std::string> lines,
                                   const std::vector<std::string>& controlNames = {});
  std::shared_ptr<VBComponents> components = std::make_shared<VBComponents>();
};

class CodePane : public automation::Dispatch<CodePane> {
 public:
  static const automation::MemberTable<CodePane>& members();
  explicit CodePane(std::shared_ptr<CodeModule> module) : module(std::move(module)) {}
  std::shared_ptr<CodeModule> module;
};

class CommandBar;

class CommandBarControl : public automation::Dispatch<CommandBarControl> {
 public:
  static const automation::MemberTable<CommandBarControl>& members();
  CommandBarControl(CommandBar& bar, vb::Long type) : bar(&bar), type(type) {}
  // Null once the entry is deleted; every member then raises 5.
  CommandBar* bar;
  vb::Long type;
  std::string caption;
};

class CommandBarControls : public automation::Dispatch<CommandBarControls> {
 public:
  static const automation::MemberTable<CommandBarControls>& members();
  explicit CommandBarControls(CommandBar& bar) : bar(&bar) {}
  CommandBar* bar;
};

class CommandBar : public automation::Dispatch<CommandBar> {
 public:
  static const automation::MemberTable<CommandBar>& members();
  explicit CommandBar(std::string name) : name(std::move(name)) {}
  std::shared_ptr<CommandBarControl> add(vb::Long type);
  void remove(const CommandBarControl& control);

  std::string name;
  std::vector<std::shared_ptr<CommandBarControl>> controls;
  std::shared_ptr<CommandBarControls> controlsObject = std::make_shared<CommandBarControls>(*this);
};

class CommandBars : public automation::Dispatch<CommandBars> {
 public:
  static const automation::MemberTable<CommandBars>& members();
  CommandBars();
  std::vector<std::shared_ptr<CommandBar>> bars;
};

// The event source of one menu entry. Sinks advise it; picking the entry calls
// Click(control, handled, CancelDefault) on every advised sink, in the order they advised.
class CommandBarEvents : public automation::Dispatch<CommandBarEvents> {
 public:
  static const automation::MemberTable<CommandBarEvents>& members();
  explicit CommandBarEvents(vb::Variant control) : control(std::move(control)) {}

  // The cookie that Unadvise takes; 5 for a sink that is no object.
  vb::Long Advise(vb::Variant sink);
  // 5 for a cookie this source did not give out or already took back.
  void Unadvise(vb::Long cookie);
  // What the sinks left in handled and CancelDefault comes back in them.
  void fireClick(vb::Variant& handled, vb::Variant& cancelDefault);

  vb::Variant control;
  std::vector<std::pair<vb::Long, vb::Variant>> sinks;

 private:
  vb::Long lastCookie_ = 0;
};

class Events : public automation::Dispatch<Events> {
 public:
  static const automation::MemberTable<Events>& members();
  // The one source of an entry on a bar; 5 for anything else.
  std::shared_ptr<CommandBarEvents> sourceOf(const vb::Variant& control);
  // Every source handed out, one an entry, so that a pick reaches the sinks of all of them.
  std::vector<std::shared_ptr<CommandBarEvents>> sources;
};

class VBE : public automation::Dispatch<VBE> {
 public:
  static const automation::MemberTable<VBE>& members();

  void showCodePane(const std::shared_ptr<VBComponent>& component);
  void closeCodePanes() { activePane = vb::Variant::nothing(); }
  // The user picks the entry of the bar with that caption: every sink advised on one of its
  // event sources gets its Click. Returns how many sinks did; 5 when there is no such entry.
  int pickMenu(std::string_view bar, std::string_view caption);

  std::shared_ptr<VBProject> project = std::make_shared<VBProject>();
  vb::Variant activePane = vb::Variant::nothing();
  std::shared_ptr<CommandBars> commandBars = std::make_shared<CommandBars>();
  std::shared_ptr<Events> events = std::make_shared<Events>();
};

}  // namespace host::fake
