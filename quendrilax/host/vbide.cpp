#include "quendrilax/host/vbide.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/automation/call.h"
#include "platform/automation/channel.h"
#include "platform/runtime/strings.h"
#include "quendrilax/host/read_cache.h"

namespace host {

using automation::call;
using automation::get;

namespace {

// The value held, else the one asked for, which is then held; a failing question holds
// nothing. Without a place to hold it (no cache open) every call asks.
template <class T, class Ask>
T remembered(std::optional<T>* held, Ask&& ask) {
  if (!held) return ask();
  if (!*held) *held = ask();
  return **held;
}

// A read of the object that gives the same while an operation runs: asked once while a cache
// is open.
vb::Variant remembered(const vb::Variant& object, const std::string& member, const std::function<vb::Variant()>& ask) {
  return remembered(ReadCache::readOf(object, member), ask);
}

vb::Variant rememberedGet(const vb::Variant& object, const std::string& member) {
  return remembered(object, member, [&] { return get(object, member); });
}

std::string itemKey(std::string_view name) { return "Item " + vb::UCase(name); }

std::string askLines(const vb::Variant& module, vb::Long startLine, vb::Long count) {
  return get(module, "Lines", {vb::Variant(startLine), vb::Variant(count)}).toString();
}

// The module's lines fill the copy in pieces of this many: one piece of the whole module would
// cost both processes several copies of it at once, for next to no round trips saved.
constexpr vb::Long kLinesAtOnce = 4096;

// Fills the copy from the IDE, the pieces asked for together: the IDE makes the next while
// this side takes in the last. When that fails the copy leaves every read to the IDE, so that
// an error comes from the read that meets it.
void readWholeText(ModuleCopy& copy, const CodeModule& module) {
  ReadCache::textTaken(module.object());
  try {
    const vb::Long count = module.CountOfLines();
    std::vector<automation::Args> requests;
    for (vb::Long start = 1; start <= count; start += kLinesAtOnce)
      requests.push_back({vb::Variant(start), vb::Variant(std::min(kLinesAtOnce, count - start + 1))});
    automation::getEach(module.object(), "Lines", std::move(requests),
                        [&](vb::Variant piece) { copy.takePiece(std::move(piece).toString()); });
    copy.holdPieces();
  } catch (const vb::Error&) {
    copy.giveUp();
  }
}

// The names of the controls 1 .. counts[i] of each collection controlsOfEach[i], each step for
// all controls of all collections in one wait (Item, Properties, Item("Name"), Value) rather
// than four waits a control. Nothing when a read fails: read one by one, the names then meet
// the error where it belongs.
std::optional<std::vector<std::vector<std::string>>> namesReadTogether(const std::vector<vb::Variant>& controlsOfEach,
                                                                       const std::vector<vb::Long>& counts) {
  try {
    std::vector<vb::Variant> collections;
    std::vector<automation::Args> indexes;
    for (size_t c = 0; c < controlsOfEach.size(); ++c)
      for (vb::Long i = 1; i <= counts[c]; ++i) {
        collections.push_back(controlsOfEach[c]);
        indexes.push_back({vb::Variant(i)});
      }
    const std::vector<vb::Variant> items = automation::getEachOf(collections, "Item", std::move(indexes));
    const std::vector<vb::Variant> properties = automation::getOfEach(items, "Properties");
    const std::vector<vb::Variant> nameProperties = automation::getOfEach(properties, "Item", {vb::Variant("Name")});
    std::vector<vb::Variant> values = automation::getOfEach(nameProperties, "Value");
    std::vector<std::vector<std::string>> names(controlsOfEach.size());
    size_t next = 0;
    for (size_t c = 0; c < controlsOfEach.size(); ++c)
      for (vb::Long i = 1; i <= counts[c]; ++i) names[c].push_back(std::move(values[next++]).toString());
    return names;
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

// What the event-procedure test reads of the designers' controls, for all of them together.
void readControlNamesAhead(const std::vector<vb::Variant>& designers) {
  std::vector<vb::Variant> held;
  for (const vb::Variant& designer : designers)
    if (designer.isObject() && !designer.isNothing() && ReadCache::controlNamesOf(designer)->names.empty())
      held.push_back(designer);
  if (held.empty()) return;
  const std::vector<vb::Variant> controls = automation::getOfEach(held, "VBControls");
  std::vector<vb::Long> counts;
  for (const vb::Variant& count : automation::getOfEach(controls, "Count")) counts.push_back(count.toLong());
  const auto names = namesReadTogether(controls, counts);
  for (size_t i = 0; i < held.size(); ++i) {
    ControlNames& known = *ReadCache::controlNamesOf(held[i]);
    known.controls = controls[i];
    known.count = counts[i];
    if (names) known.names = (*names)[i];
  }
}

// The arguments of an edit, each made in place: a list of them would be copied, and a text
// with it, once for every edit.
template <class... Values>
automation::Args editArgs(Values&&... values) {
  automation::Args args;
  args.reserve(sizeof...(values));
  (args.emplace_back(std::forward<Values>(values)), ...);
  return args;
}

// An edit of the module: posted when the copy holds the text and checks the edit first as the
// IDE would, called otherwise; then done to the copy too.
void edit(const vb::Variant& module, std::string_view member, automation::Args args,
          const std::function<void(ModuleCopy&)>& check, const std::function<void(ModuleCopy&)>& done) {
  ModuleCopy* copy = ReadCache::copyOf(module);
  if (copy && copy->holdsText() && ReadCache::postsEdits()) {
    check(*copy);
    automation::post(module, member, std::move(args));
  } else {
    call(module, member, std::move(args));
  }
  if (copy) done(*copy);
}

}  // namespace

const ModuleCopy* CodeModule::heldText() const {
  ModuleCopy* copy = ReadCache::copyOf(object_);
  if (copy && copy->wantsText()) readWholeText(*copy, *this);
  if (!copy || !copy->holdsText()) return nullptr;
  thread_local unsigned linesRead = 0;
  if (++linesRead % kLinesBetweenLooks == 0) automation::raiseWhenPeerGone(object_);
  return copy;
}

const ModuleCopy* CodeModule::LineReader::lookUpCopy() { return *(copy_ = module_.heldText()); }

void CodeModule::LineReader::lookForTheIde() const { automation::raiseWhenPeerGone(module_.object()); }

std::string CodeModule::LineReader::asked(vb::Long line) const { return askLines(module_.object(), line, 1); }

std::optional<std::span<const std::string_view>> CodeModule::HeldTexts() const {
  if (const ModuleCopy* copy = heldText()) return copy->texts();
  return std::nullopt;
}

std::string CodeModule::Name() const { return rememberedGet(object_, "Name").toString(); }

vb::Long CodeModule::CountOfLines() const {
  ModuleCopy* copy = ReadCache::copyOf(object_);
  if (copy && copy->knowsCount()) return copy->CountOfLines();
  const vb::Long count = get(object_, "CountOfLines").toLong();
  if (copy) copy->setCount(count);
  return count;
}

std::string CodeModule::Lines(vb::Long startLine, vb::Long count) const {
  if (const ModuleCopy* copy = heldText()) return copy->Lines(startLine, count);
  return askLines(object_, startLine, count);
}

void CodeModule::InsertLines(vb::Long line, std::string_view text) const {
  edit(
      object_, "InsertLines", editArgs(line, text), [&](ModuleCopy& copy) { copy.checkInsertion(line); },
      [&](ModuleCopy& copy) { copy.inserted(line, text); });
}

void CodeModule::DeleteLines(vb::Long startLine, vb::Long count) const {
  edit(
      object_, "DeleteLines", editArgs(startLine, count),
      [&](ModuleCopy& copy) { copy.checkDeletion(startLine, count); },
      [&](ModuleCopy& copy) { copy.deleted(startLine, count); });
}

void CodeModule::ReplaceLine(vb::Long line, std::string_view text) const {
  edit(
      object_, "ReplaceLine", editArgs(line, text), [&](ModuleCopy& copy) { copy.checkReplacement(line); },
      [&](ModuleCopy& copy) { copy.replaced(line, text); });
}

vb::Variant Property::Value() const { return get(object_, "Value"); }

Property Properties::Item(std::string_view name) const { return Property(get(object_, "Item", {vb::Variant(name)})); }

Properties VBControl::Properties() const { return host::Properties(get(object_, "Properties")); }

vb::Long VBControls::Count() const { return get(object_, "Count").toLong(); }

VBControl VBControls::Item(vb::Long index) const { return VBControl(get(object_, "Item", {vb::Variant(index)})); }

VBControls Designer::VBControls() const { return host::VBControls(get(object_, "VBControls")); }

bool Designer::HasControlNamed(std::string_view name) const {
  ControlNames unheld;
  ControlNames* held = ReadCache::controlNamesOf(object_);
  ControlNames& known = held ? *held : unheld;
  const auto isKnown = [&] { return std::ranges::find(known.names, name) != known.names.end(); };
  if (isKnown()) return true;
  const host::VBControls controls(remembered(&known.controls, [&] { return VBControls().object(); }));
  const vb::Long count = remembered(&known.count, [&] { return controls.Count(); });
  // Names that are held are all read at once: the test for one name comes before the tests
  // for the others, which mostly name no control.
  if (held && known.names.empty()) {
    if (auto names = namesReadTogether({controls.object()}, {count})) known.names = std::move(names->front());
    if (isKnown()) return true;
  }
  while (static_cast<vb::Long>(known.names.size()) < count) {
    const auto index = static_cast<vb::Long>(known.names.size()) + 1;
    known.names.push_back(controls.Item(index).Properties().Item("Name").Value().toString());
    if (known.names.back() == name) return true;
  }
  return false;
}

std::string VBComponent::Name() const { return rememberedGet(object_, "Name").toString(); }

vb::Long VBComponent::Type() const { return rememberedGet(object_, "Type").toLong(); }

CodeModule VBComponent::CodeModule() const { return host::CodeModule(rememberedGet(object_, "CodeModule")); }

Designer VBComponent::Designer() const { return host::Designer(rememberedGet(object_, "Designer")); }

vb::Long VBComponents::Count() const { return get(object_, "Count").toLong(); }

// A component by name is remembered under the name as the IDE compares it.
VBComponent VBComponents::Item(const vb::Variant& indexOrName) const {
  const auto ask = [&] { return get(object_, "Item", {indexOrName}); };
  if (indexOrName.type() != vb::Variant::Type::String) return VBComponent(ask());
  return VBComponent(remembered(object_, itemKey(indexOrName.toString()), ask));
}

std::vector<std::string> VBComponents::Names() const {
  const vb::Long count = Count();
  std::vector<std::string> names;
  try {
    std::vector<automation::Args> indexes;
    for (vb::Long i = 1; i <= count; ++i) indexes.push_back({vb::Variant(i)});
    const std::vector<vb::Variant> items = automation::getEach(object_, "Item", std::move(indexes));
    for (vb::Variant& name : automation::getOfEach(items, "Name")) names.push_back(std::move(name).toString());
    return names;
  } catch (const vb::Error&) {
    names.clear();
  }
  for (vb::Long i = 1; i <= count; ++i) names.push_back(Item(vb::Variant(i)).Name());
  return names;
}

void VBComponents::ReadAhead(const std::vector<std::string>& names) const {
  if (!ReadCache::isOpen()) return;
  try {
    std::vector<automation::Args> byName;
    byName.reserve(names.size());
    for (const std::string& name : names) byName.push_back({vb::Variant(name)});
    const std::vector<vb::Variant> items = automation::getEach(object_, "Item", std::move(byName));
    const std::vector<vb::Variant> modules = automation::getOfEach(items, "CodeModule");
    const auto each = [](const std::vector<vb::Variant>& objects, const std::string& member) {
      std::vector<vb::Variant> values = automation::getOfEach(objects, member);
      for (size_t i = 0; i < objects.size(); ++i) *ReadCache::readOf(objects[i], member) = values[i];
      return values;
    };
    for (size_t i = 0; i < names.size(); ++i) {
      *ReadCache::readOf(object_, itemKey(names[i])) = items[i];
      *ReadCache::readOf(items[i], "CodeModule") = modules[i];
    }
    each(modules, "Name");
    const std::vector<vb::Variant> counts = automation::getOfEach(modules, "CountOfLines");
    for (size_t i = 0; i < modules.size(); ++i) ReadCache::copyOf(modules[i])->setCount(counts[i].toLong());
    each(items, "Type");
    readControlNamesAhead(each(items, "Designer"));
  } catch (const vb::Error&) {
    // Read where it is asked.
  }
}

VBComponents VBProject::VBComponents() const { return host::VBComponents(rememberedGet(object_, "VBComponents")); }

CodeModule CodePane::CodeModule() const { return host::CodeModule(rememberedGet(object_, "CodeModule")); }

void CommandBarControl::setCaption(std::string_view caption) const {
  automation::let(object_, "Caption", vb::Variant(caption));
}

void CommandBarControl::Delete() const { call(object_, "Delete"); }

CommandBarControl CommandBar::AddControl(vb::Long type) const {
  return CommandBarControl(call(get(object_, "Controls"), "Add", {vb::Variant(type)}));
}

CommandBar CommandBars::Item(std::string_view name) const {
  return CommandBar(get(object_, "Item", {vb::Variant(name)}));
}

VBProject VBE::ActiveVBProject() const { return VBProject(rememberedGet(object_, "ActiveVBProject")); }

CodePane VBE::ActiveCodePane() const { return CodePane(rememberedGet(object_, "ActiveCodePane")); }

CommandBars VBE::CommandBars() const { return host::CommandBars(get(object_, "CommandBars")); }

vb::Variant VBE::CommandBarEvents(const CommandBarControl& control) const {
  return get(get(object_, "Events"), "CommandBarEvents", {control.object()});
}

}  // namespace host
