/*
 * Answers an add-in's late-bound calls from plain C++ objects. Each class has a static member
 * table whose lambdas unpack the arguments, use the same fields and methods a test can reach
 * directly, and wrap the result in a Variant. Module text is reached from VBE through project and
 * components, or through the active pane; both ways end at one shared CodeModule. A menu click
 * needs its steps in order: an entry is added and captioned, Events gives its source, a sink
 * advises that source, and pickMenu then calls the sink.
 */
#include "quendrilax/host/fake/fake_ide.h"

#include <algorithm>
#include <utility>

#include "platform/automation/call.h"
#include "platform/runtime/strings.h"

namespace host::fake {

using automation::arg;
using automation::Args;
using automation::assigned;
using automation::CallKind;

namespace {

// Never returns, so a function or lambda with a result can end on it, as VBComponents::Item does.
[[noreturn]] void raiseHost(int32_t number) { vb::raise(number, "VBIDE"); }

// Turns a 1-based index into a 0-based one. The test for less than 1 comes first, so a negative
// index never reaches the unsigned cast. With 2 items, 1 and 2 give 0 and 1, and 0 or 3 raises.
size_t index1(vb::Long index, size_t count) {
  if (index < 1 || static_cast<size_t>(index) > count) raiseHost(vb::err::SubscriptOutOfRange);
  return static_cast<size_t>(index - 1);
}

// The first of items with that name, case ignored; nullptr when there is none.
template <class Items>
typename Items::value_type named(const Items& items, std::string_view name) {
  // List order decides between items of the same name. The result is returned by value, so with
  // shared pointers the caller shares ownership of the item.
  for (const auto& item : items)
    if (vb::sameText(item->name, name)) return item;
  return nullptr;
}

}  // namespace

// --- CodeModule

CodeModule::CodeModule(std::string name, std::vector<std::string> lines)
    : name_(std::move(name)), lines_(std::move(lines)) {}

vb::Long CodeModule::CountOfLines() const { return static_cast<vb::Long>(lines_.size()); }

std::string CodeModule::Lines(vb::Long start, vb::Long count) const {
  // A negative count is tested before the range, so it raises 5 even when start is out of range
  // too.
  if (count < 0) raiseHost(vb::err::InvalidProcedureCall);
  // The last test subtracts from the line count instead of adding start and count, which a huge
  // count could overflow. With 3 lines and start 2, at most 3 - 2 + 1 = 2 lines can be asked for.
  // A count of 0 gives empty text, but start must still exist, so an empty module refuses every
  // call.
  if (start < 1 || start > CountOfLines() || count > CountOfLines() - start + 1)
    raiseHost(vb::err::SubscriptOutOfRange);
  // The default of 0 never matches, since start is at least 1 here. A range that merely includes
  // the unreadable line fails as a whole.
  if (unreadableLine >= start && unreadableLine < start + count) raiseHost(vb::err::AutomationError);
  // One call counts as one read however many lines it takes, and a call that raised above is not
  // counted.
  ++reads_;
  std::string text;
  for (vb::Long n = start; n < start + count; ++n) {
    if (n > start) text += "\r\n";
    text += lines_[static_cast<size_t>(n - 1)];
  }
  return text;
}

void CodeModule::InsertLines(vb::Long n, std::string_view text) {
  // An empty module takes n = 1 only; with 3 lines, n may be 1 to 4.
  if (n < 1 || n > CountOfLines() + 1) raiseHost(vb::err::SubscriptOutOfRange);
  std::vector<std::string> lines = vb::splitCodeLines(text);
  // The first new line becomes line n, and the old line n and those after it move down.
  lines_.insert(static_cast<size_t>(n - 1), std::make_move_iterator(lines.begin()),
                std::make_move_iterator(lines.end()));
}

// Keeps the same bounds as Lines: a count of 0 removes nothing, yet raises 9 when start is not an
// existing line.
void CodeModule::DeleteLines(vb::Long start, vb::Long count) {
  if (count < 0) raiseHost(vb::err::InvalidProcedureCall);
  if (start < 1 || start > CountOfLines() || count > CountOfLines() - start + 1)
    raiseHost(vb::err::SubscriptOutOfRange);
  lines_.erase(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void CodeModule::ReplaceLine(vb::Long n, std::string_view text) {
  if (n < 1 || n > CountOfLines()) raiseHost(vb::err::SubscriptOutOfRange);
  std::vector<std::string> lines = vb::splitCodeLines(text);
  // Needs at least one line from splitCodeLines, as front() is taken unchecked.
  lines_.replace(static_cast<size_t>(n - 1), std::move(lines.front()));
  lines_.insert(static_cast<size_t>(n), std::make_move_iterator(lines.begin() + 1),
                std::make_move_iterator(lines.end()));
}

// Bypasses Lines, so a test can look at the text without raising readCount or running into
// unreadableLine.
std::vector<std::string> CodeModule::lines() const {
  std::vector<std::string> all;
  for (size_t i = 0; i < lines_.size(); ++i) all.push_back(lines_[i]);
  return all;
}

const automation::MemberTable<CodeModule>& CodeModule::members() {
  // Built on the first call and shared by all instances, which is why the lambdas capture nothing
  // and get their object as a parameter.
  static const automation::MemberTable<CodeModule> table{
      {"Name", CallKind::PropertyGet, [](CodeModule& m, Args&) { return vb::Variant(m.name()); }},
      {"CountOfLines", CallKind::PropertyGet, [](CodeModule& m, Args&) { return vb::Variant(m.CountOfLines()); }},
      {"Lines", CallKind::PropertyGet,
       [](CodeModule& m, Args& a) { return vb::Variant(m.Lines(arg(a, 0).toLong(), arg(a, 1).toLong())); }},
      {"InsertLines", CallKind::Method,
       [](CodeModule& m, Args& a) {
         m.InsertLines(arg(a, 0).toLong(), arg(a, 1).toString());
         return vb::Variant();
       }},
      {"DeleteLines", CallKind::Method,
       [](CodeModule& m, Args& a) {
         // The count may be left out and is then 1, so DeleteLines with just a start removes that
         // single line.
         m.DeleteLines(arg(a, 0).toLong(), automation::optionalArg(a, 1, vb::Variant(vb::Long{1})).toLong());
         return vb::Variant();
       }},
      {"ReplaceLine", CallKind::Method,
       [](CodeModule& m, Args& a) {
         m.ReplaceLine(arg(a, 0).toLong(), arg(a, 1).toString());
         return vb::Variant();
       }},
  };
  return table;
}

// --- designers and their controls

const automation::MemberTable<Property>& Property::members() {
  static const automation::MemberTable<Property> table{
      {"Value", CallKind::PropertyGet, [](Property& p, Args&) { return p.value; }},
  };
  return table;
}

const automation::MemberTable<Properties>& Properties::members() {
  static const automation::MemberTable<Properties> table{
      {"Item", CallKind::PropertyGet,
       [](Properties& ps, Args& a) {
         // The argument is read as text, so there is no lookup by position here, unlike
         // VBControls.
         if (const auto p = named(ps.items, arg(a, 0).toString())) return vb::Variant(p);
         raiseHost(vb::err::SubscriptOutOfRange);
       }},
  };
  return table;
}

VBControl::VBControl(std::string name) {
  // The name lives only in this property; the control has no Name member of its own. The
  // properties object already exists here, as member initializers run before the constructor body.
  properties->items.push_back(std::make_shared<Property>("Name", vb::Variant(std::move(name))));
}

const automation::MemberTable<VBControl>& VBControl::members() {
  static const automation::MemberTable<VBControl> table{
      {"Properties", CallKind::PropertyGet, [](VBControl& c, Args&) { return vb::Variant(c.properties); }},
  };
  return table;
}

const automation::MemberTable<VBControls>& VBControls::members() {
  static const automation::MemberTable<VBControls> table{
      {"Count", CallKind::PropertyGet,
       [](VBControls& cs, Args&) { return vb::Variant(static_cast<vb::Long>(cs.items.size())); }},
      {"Item", CallKind::PropertyGet,
       [](VBControls& cs, Args& a) { return vb::Variant(cs.items[index1(arg(a, 0).toLong(), cs.items.size())]); }},
  };
  return table;
}

Designer::Designer(vb::Long componentType, const std::vector<std::string>& controlNames) {
  // The forms designer's own object model has no such collection.
  if (componentType == MSForm) return;
  // Made even when controlNames is empty, so that such a designer reports a Count of 0, while a
  // null pointer means the collection is not supported.
  controls = std::make_shared<VBControls>();
  for (const std::string& name : controlNames) controls->items.push_back(std::make_shared<VBControl>(name));
}

const automation::MemberTable<Designer>& Designer::members() {
  static const automation::MemberTable<Designer> table{
      {"VBControls", CallKind::PropertyGet,
       [](Designer& d, Args&) {
         if (!d.controls) raiseHost(vb::err::NotSupported);
         return vb::Variant(d.controls);
       }},
  };
  return table;
}

const automation::MemberTable<BareDesigner>& BareDesigner::members() {
  // Has no VBControls entry at all, whereas a Designer without controls lists the member and
  // raises from inside it.
  static const automation::MemberTable<BareDesigner> table{};
  return table;
}

// --- project and components

VBComponent::VBComponent(std::string name, vb::Long type, std::vector<std::string> lines)
    : name(name), type(type), module(std::make_shared<CodeModule>(std::move(name), std::move(lines))) {}

const std::shared_ptr<CodePane>& VBComponent::codePane() {
  // Made when first asked for, around the module pointer the component holds at that moment, so
  // edits through the pane and through the component reach the same lines. A module assigned to
  // the component later would not reach a pane already made.
  if (!codePane_) codePane_ = std::make_shared<CodePane>(module);
  return codePane_;
}

const automation::MemberTable<VBComponent>& VBComponent::members() {
  static const automation::MemberTable<VBComponent> table{
      {"Name", CallKind::PropertyGet, [](VBComponent& c, Args&) { return vb::Variant(c.name); }},
      {"Type", CallKind::PropertyGet, [](VBComponent& c, Args&) { return vb::Variant(c.type); }},
      {"CodeModule", CallKind::PropertyGet, [](VBComponent& c, Args&) { return vb::Variant(c.module); }},
      {"Designer", CallKind::PropertyGet, [](VBComponent& c, Args&) { return c.designer; }},
  };
  return table;
}

std::shared_ptr<VBComponent> VBComponents::Item(const vb::Variant& indexOrName) const {
  // Only a string is taken as a name; anything else is converted to a 1-based position. The string
  // "2" therefore looks for a component called 2, not for the second one.
  if (indexOrName.type() != vb::Variant::Type::String) return items[index1(indexOrName.toLong(), items.size())];
  if (auto c = named(items, indexOrName.toString())) return c;
  raiseHost(vb::err::SubscriptOutOfRange);
}

const automation::MemberTable<VBComponents>& VBComponents::members() {
  // Item is listed as a Method here, while the other collections list theirs as PropertyGet.
  static const automation::MemberTable<VBComponents> table{
      {"Count", CallKind::PropertyGet,
       [](VBComponents& cs, Args&) { return vb::Variant(static_cast<vb::Long>(cs.items.size())); }},
      {"Item", CallKind::Method, [](VBComponents& cs, Args& a) { return vb::Variant(cs.Item(arg(a, 0))); }},
  };
  return table;
}

std::shared_ptr<VBComponent> VBProject::add(std::string name, vb::Long type, std::vector<std::string> lines,
                                            const std::vector<std::string>& controlNames) {
  auto component = std::make_shared<VBComponent>(std::move(name), type, std::move(lines));
  // Standard and class modules keep the Nothing they start with, and controlNames goes unused for
  // them. An MSForm does get a designer, but one whose controls stay null.
  if (type == MSForm || type == Form || type == MDIForm || type == PropertyPage || type == UserControl)
    component->designer = vb::Variant(std::make_shared<Designer>(type, controlNames));
  // Appending makes the order of the add calls the order of the 1-based indexes.
  components->items.push_back(component);
  return component;
}

const automation::MemberTable<VBProject>& VBProject::members() {
  static const automation::MemberTable<VBProject> table{
      {"VBComponents", CallKind::PropertyGet, [](VBProject& p, Args&) { return vb::Variant(p.components); }},
  };
  return table;
}

const automation::MemberTable<CodePane>& CodePane::members() {
  static const automation::MemberTable<CodePane> table{
      {"CodeModule", CallKind::PropertyGet, [](CodePane& p, Args&) { return vb::Variant(p.module); }},
  };
  return table;
}

// --- menus

namespace {

constexpr vb::Long kButton = 1;  // msoControlButton, the one kind of entry a bar takes

// Passes the control through so that a member can check and use it in one expression. A caller may
// still hold an entry after Delete, and the null bar is what marks it as gone.
CommandBarControl& notDeleted(CommandBarControl& control) {
  if (!control.bar) raiseHost(vb::err::InvalidProcedureCall);
  return control;
}

}  // namespace

const automation::MemberTable<CommandBarControl>& CommandBarControl::members() {
  static const automation::MemberTable<CommandBarControl> table{
      {"Caption", CallKind::PropertyGet,
       [](CommandBarControl& c, Args&) { return vb::Variant(notDeleted(c).caption); }},
      {"Caption", CallKind::PropertyLet,
       [](CommandBarControl& c, Args& a) {
         notDeleted(c).caption = assigned(a).toString();
         return vb::Variant();
       }},
      {"Delete", CallKind::Method,
       [](CommandBarControl& c, Args&) {
         // The bar pointer is cleared before remove runs, because remove drops the bar's reference
         // to the entry, which might be the last one; the entry is not touched afterwards. A
         // second Delete finds the null pointer and raises 5.
         std::exchange(notDeleted(c).bar, nullptr)->remove(c);
         return vb::Variant();
       }},
  };
  return table;
}

const automation::MemberTable<CommandBarControls>& CommandBarControls::members() {
  static const automation::MemberTable<CommandBarControls> table{
      {"Add", CallKind::Method,
       [](CommandBarControls& cs, Args& a) {
         // Leaving the type out means a button, and asking for any other kind raises 5.
         const vb::Long type = automation::optionalArg(a, 0, kButton).toLong();
         if (type != kButton) raiseHost(vb::err::InvalidProcedureCall);
         return vb::Variant(cs.bar->add(type));
       }},
  };
  return table;
}

std::shared_ptr<CommandBarControl> CommandBar::add(vb::Long type) {
  // The entry keeps a plain pointer back to this bar, not a share in it. Its caption starts empty,
  // so pickMenu finds it by its text only once Caption is set.
  controls.push_back(std::make_shared<CommandBarControl>(*this, type));
  return controls.back();
}

void CommandBar::remove(const CommandBarControl& control) {
  // Compares addresses, so another entry with the same caption stays. The entry's own bar pointer
  // is left alone here; Delete has cleared it beforehand.
  std::erase_if(controls, [&](const auto& c) { return c.get() == &control; });
}

const automation::MemberTable<CommandBar>& CommandBar::members() {
  static const automation::MemberTable<CommandBar> table{
      {"Controls", CallKind::PropertyGet, [](CommandBar& b, Args&) { return vb::Variant(b.controlsObject); }},
  };
  return table;
}

CommandBars::CommandBars() { bars.push_back(std::make_shared<CommandBar>("Add-Ins")); }

const automation::MemberTable<CommandBars>& CommandBars::members() {
  static const automation::MemberTable<CommandBars> table{
      {"Item", CallKind::PropertyGet,
       [](CommandBars& bs, Args& a) {
         if (const auto b = named(bs.bars, arg(a, 0).toString())) return vb::Variant(b);
         // An unknown bar raises 5, not the 9 that a missing component, control or property
         // raises.
         raiseHost(vb::err::InvalidProcedureCall);
       }},
  };
  return table;
}

vb::Long CommandBarEvents::Advise(vb::Variant sink) {
  if (!sink.isObject() || sink.isNothing()) raiseHost(vb::err::InvalidProcedureCall);
  // Cookies start at 1 and are not reused: after 1 and 2 are given out and 1 is taken back, the
  // next is 3. A sink that advises twice gets two cookies and two clicks.
  sinks.emplace_back(++lastCookie_, std::move(sink));
  return lastCookie_;
}

void CommandBarEvents::Unadvise(vb::Long cookie) {
  // Cookies are unique within a source, so at most one sink goes.
  const auto removed = std::erase_if(sinks, [&](const auto& s) { return s.first == cookie; });
  if (removed == 0) raiseHost(vb::err::InvalidProcedureCall);
}

void CommandBarEvents::fireClick(vb::Variant& handled, vb::Variant& cancelDefault) {
  // A sink may unadvise while it handles the click.
  const auto advised = sinks;
  // Walking the copy means a sink removed during this click is still called, and one added during
  // it waits for the next click.
  for (const auto& sink : advised) {
    Args args{control, handled, cancelDefault};
    automation::call(sink.second, "Click", args);
    // Carries the sink's answers over, so the next sink starts from what this one left and the
    // caller ends with the last sink's values.
    handled = args[1];
    cancelDefault = args[2];
  }
}

const automation::MemberTable<CommandBarEvents>& CommandBarEvents::members() {
  static const automation::MemberTable<CommandBarEvents> table{
      {"Advise", CallKind::Method, [](CommandBarEvents& e, Args& a) { return vb::Variant(e.Advise(arg(a, 0))); }},
      {"Unadvise", CallKind::Method,
       [](CommandBarEvents& e, Args& a) {
         e.Unadvise(arg(a, 0).toLong());
         return vb::Variant();
       }},
  };
  return table;
}

std::shared_ptr<CommandBarEvents> Events::sourceOf(const vb::Variant& control) {
  // A value that is no object, or an object of another class, ends up as null here and is refused
  // together with deleted entries.
  const auto entry = control.isObject() ? std::dynamic_pointer_cast<CommandBarControl>(control.toObject()) : nullptr;
  if (!entry || !entry->bar) raiseHost(vb::err::InvalidProcedureCall);
  // Reuses the source made earlier for the same entry, compared by identity, so everyone who asks
  // for that entry advises one shared list of sinks.
  for (const auto& source : sources)
    if (source->control.toObject() == entry) return source;
  sources.push_back(std::make_shared<CommandBarEvents>(control));
  return sources.back();
}

const automation::MemberTable<Events>& Events::members() {
  static const automation::MemberTable<Events> table{
      {"CommandBarEvents", CallKind::PropertyGet,
       [](Events& e, Args& a) { return vb::Variant(e.sourceOf(arg(a, 0))); }},
  };
  return table;
}

// --- the root object

void VBE::showCodePane(const std::shared_ptr<VBComponent>& component) {
  // Replaces whichever pane was active. The component must not be null.
  activePane = vb::Variant(component->codePane());
}

int VBE::pickMenu(std::string_view bar, std::string_view caption) {
  // Holds a share in the entry, so it outlives a Click that deletes it from its bar.
  std::shared_ptr<CommandBarControl> entry;
  // The bar's name matches in any case, but the caption must match exactly. The search does not
  // stop at a hit, so the last of several entries with the same caption is picked.
  for (const auto& b : commandBars->bars)
    if (vb::sameText(b->name, bar))
      for (const auto& c : b->controls)
        if (c->caption == caption) entry = c;
  if (!entry) raiseHost(vb::err::InvalidProcedureCall);
  int reached = 0;
  // Copies: a sink's Click may ask for further sources.
  for (const auto& source : std::vector(events->sources)) {
    if (source->control.toObject() != entry) continue;
    // Counted before the click, since a sink may unadvise during it. Two sinks, the first of which
    // removes itself, still count as 2, in line with the copy that fireClick walks.
    reached += static_cast<int>(source->sinks.size());
    // Both flags start as False for each source, and what the sinks leave in them is dropped after
    // the click.
    vb::Variant handled = vb::Variant::boolean(false), cancelDefault = vb::Variant::boolean(false);
    source->fireClick(handled, cancelDefault);
  }
  // Stays 0 when the entry exists but has no advised sink; that is not an error.
  return reached;
}

const automation::MemberTable<VBE>& VBE::members() {
  // ActiveCodePane returns the stored Variant as it is, so it is Nothing until showCodePane runs
  // and again after closeCodePanes.
  static const automation::MemberTable<VBE> table{
      {"ActiveVBProject", CallKind::PropertyGet, [](VBE& v, Args&) { return vb::Variant(v.project); }},
      {"ActiveCodePane", CallKind::PropertyGet, [](VBE& v, Args&) { return v.activePane; }},
      {"CommandBars", CallKind::PropertyGet, [](VBE& v, Args&) { return vb::Variant(v.commandBars); }},
      {"Events", CallKind::PropertyGet, [](VBE& v, Args&) { return vb::Variant(v.events); }},
  };
  return table;
}

}  // namespace host::fake
