/*
 * Puts typed wrappers over the IDE's object model. A method names a member, has it fetched or
 * called on object_ through the automation layer, and converts the Variant that comes back to a
 * text, a Long or the next wrapper. Nothing read is kept, so asking twice asks the object twice.
 * Paths start at VBE: to the active project and its components, to the active code pane, or to the
 * command bars.
 */
#include "host/vbide.h"

#include "platform/automation/call.h"

namespace host {

using automation::call;
using automation::get;

std::string CodeModule::Name() const { return get(object_, "Name").toString(); }

vb::Long CodeModule::CountOfLines() const { return get(object_, "CountOfLines").toLong(); }

std::string CodeModule::Lines(vb::Long startLine, vb::Long count) const {
  return get(object_, "Lines", {vb::Variant(startLine), vb::Variant(count)}).toString();
}

void CodeModule::InsertLines(vb::Long line, std::string_view text) const {
  // The text may hold several lines; they go over in one call, and what stood at line moves down
  // below them.
  call(object_, "InsertLines", {vb::Variant(line), vb::Variant(text)});
}

vb::Variant Property::Value() const { return get(object_, "Value"); }

Property Properties::Item(std::string_view name) const { return Property(get(object_, "Item", {vb::Variant(name)})); }

// Within the class the plain name finds the method, so the type needs host:: in the body. The
// other methods named after their result type do the same.
Properties VBControl::Properties() const { return host::Properties(get(object_, "Properties")); }

vb::Long VBControls::Count() const { return get(object_, "Count").toLong(); }

VBControl VBControls::Item(vb::Long index) const { return VBControl(get(object_, "Item", {vb::Variant(index)})); }

VBControls Designer::VBControls() const { return host::VBControls(get(object_, "VBControls")); }

std::string VBComponent::Name() const { return get(object_, "Name").toString(); }

vb::Long VBComponent::Type() const { return get(object_, "Type").toLong(); }

CodeModule VBComponent::CodeModule() const { return host::CodeModule(get(object_, "CodeModule")); }

Designer VBComponent::Designer() const { return host::Designer(get(object_, "Designer")); }

vb::Long VBComponents::Count() const { return get(object_, "Count").toLong(); }

// The Variant is passed on as it is, so one method serves both a position and a name.
VBComponent VBComponents::Item(const vb::Variant& indexOrName) const {
  return VBComponent(get(object_, "Item", {indexOrName}));
}

VBComponents VBProject::VBComponents() const { return host::VBComponents(get(object_, "VBComponents")); }

CodeModule CodePane::CodeModule() const { return host::CodeModule(get(object_, "CodeModule")); }

void CommandBarControl::setCaption(std::string_view caption) const {
  automation::let(object_, "Caption", vb::Variant(caption));
}

void CommandBarControl::Delete() const { call(object_, "Delete"); }

CommandBarControl CommandBar::AddControl(vb::Long type) const {
  // Two requests: the bar's Controls collection is fetched first, then Add is called on it.
  return CommandBarControl(call(get(object_, "Controls"), "Add", {vb::Variant(type)}));
}

CommandBar CommandBars::Item(std::string_view name) const { return CommandBar(get(object_, "Item", {vb::Variant(name)})); }

VBProject VBE::ActiveVBProject() const { return VBProject(get(object_, "ActiveVBProject")); }

CodePane VBE::ActiveCodePane() const { return CodePane(get(object_, "ActiveCodePane")); }

CommandBars VBE::CommandBars() const { return host::CommandBars(get(object_, "CommandBars")); }

vb::Variant VBE::CommandBarEvents(const CommandBarControl& control) const {
  // The events object is handed back as a bare Variant, with no wrapper around it.
  return get(get(object_, "Events"), "CommandBarEvents", {control.object()});
}

}  // namespace host
