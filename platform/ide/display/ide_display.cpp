/*
 * Keeps a list of the add-ins' windows, bottom to top, with the state each last described, and
 * passes the user's input on to them. Notices from a window go through describe, which updates the
 * stored state and tells the label watcher what changed. A call to a window can lead its program
 * to call back into this object and change the list. So pointers and iterators into windows_ are
 * not carried across such calls; objects and texts are copied first and entries looked up again.
 */
#include "platform/ide/display/ide_display.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <utility>

#include "platform/automation/call.h"
#include "platform/forms/display_members.h"
#include "platform/forms/font.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/base/program_end.h"
#include "platform/runtime/scope_exit.h"
#include "platform/runtime/strings.h"

namespace ide {

using automation::Args;
namespace protocol = forms::protocol;

const automation::MemberTable<IdeDisplay>& IdeDisplay::members() {
  static const automation::MemberTable<IdeDisplay> table = forms::windowDisplayMembers<IdeDisplay>();
  return table;
}

// The watcher writes to out for as long as it is installed, so the stream must outlive the
// display.
IdeDisplay::IdeDisplay(std::ostream& out, std::istream* enterFrom)
    : console_(out, enterFrom), out_(out), labelWatcher_([&out](const std::string& window, const std::string& text) {
        out << window << ": " << text << '\n' << std::flush;
      }) {}

// The icon is compared as a whole field, since 48 contains the bit of 16: style 52 gives 52 & 0x70
// = 48 and counts as an error box, while 32 does not count.
int16_t IdeDisplay::MsgBox(const std::string& prompt, int32_t style, const std::string& title) {
  ++messageBoxes_;
  // The icon is the style's bits 16 to 64: 16 critical, 48 exclamation.
  if (const int32_t icon = style & 0x70; icon == 16 || icon == 48) ++errorBoxes_;
  return console_.MsgBox(prompt, style, title);
}

// Windows are matched by object identity, not by name, so two windows of the same name keep
// separate entries.
std::vector<IdeDisplay::Window>::iterator IdeDisplay::find(const vb::Variant& object) {
  const vb::ObjectRef ref = object.toObject();
  return std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.object.toObject() == ref; });
}

// The pointer holds until windows_ is next added to, reordered or erased from.
IdeDisplay::Window* IdeDisplay::entry(const vb::Variant& object) {
  const auto it = find(object);
  return it == windows_.end() ? nullptr : &*it;
}

// A window that sent no description is asked first and looked up afterwards: while it
// answers, its program may call this display again.
void IdeDisplay::describe(const vb::Variant& object, const forms::Description& description) {
  const std::string notice = description ? *description : automation::call(object, protocol::Describe).toString();
  Window* w = entry(object);
  // The window may have been unloaded while it answered.
  if (!w) return;
  // Taken before the notice overwrites the state. A label that first appears with this notice has
  // no earlier text here and is not told to the watcher.
  std::vector<std::pair<std::string, std::string>> labelsBefore;
  for (const forms::ControlState& c : w->state.controls)
    if (c.kind == "Label") labelsBefore.emplace_back(c.reference(), c.text);
  forms::takeNotice(w->state, notice);
  // Copies: the watcher may call the window again.
  const std::string window = w->state.name;
  // Gathered before the first watcher runs, because w may dangle once a watcher has caused a call
  // back.
  std::vector<std::string> shown;
  for (const auto& [reference, text] : labelsBefore) {
    const forms::ControlState* label = w->state.control(reference);
    if (label && label->text != text) shown.push_back(forms::displayedCaption(label->text));
  }
  for (const std::string& text : shown) labelWatcher_(window, text);
}

void IdeDisplay::raise(const vb::Variant& object) {
  // Moves the entry to the end and keeps the others in order: raising A in A, B, C gives B, C, A.
  if (const auto it = find(object); it != windows_.end()) std::rotate(it, it + 1, windows_.end());
}

void IdeDisplay::WindowShown(const vb::Variant& object, const forms::Description& description) {
  // The entry must exist before describe, which drops the description of a window it cannot find.
  if (!entry(object)) windows_.push_back({object, {}});
  raise(object);
  describe(object, description);
  toFocus_ = object;
  if (takingInput_) shownDuringInput_.push_back(object);
}

void IdeDisplay::focusShown() {
  // Emptied before the call, so a window shown while this one takes the focus is kept for the next
  // call.
  const vb::Variant object = std::exchange(toFocus_, vb::Variant());
  const Window* w = object.isObject() ? entry(object) : nullptr;
  if (!w || !w->state.shown) return;
  try {
    automation::call(object, protocol::Focus);
  } catch (const vb::Error&) {
    // A window that went busy or away meanwhile keeps the focus where it was, as on Windows.
  }
}

void IdeDisplay::WindowChanged(const vb::Variant& object, const forms::Description& description) {
  // A notice from a window that was not shown before, or was unloaded, is ignored.
  if (entry(object)) describe(object, description);
}

void IdeDisplay::WindowHidden(const vb::Variant& object, const forms::Description& description) {
  if (entry(object)) describe(object, description);
}

void IdeDisplay::WindowUnloaded(const vb::Variant& object) {
  if (const auto it = find(object); it != windows_.end()) windows_.erase(it);
}

std::vector<forms::WindowState> IdeDisplay::windows() const {
  std::vector<forms::WindowState> states;
  for (const Window& w : windows_) states.push_back(w.state);
  // Works on the copies, so the list keeps its own order and a top-most window is moved up only in
  // the result.
  std::stable_partition(states.begin(), states.end(), [](const forms::WindowState& s) { return !s.topMost; });
  return states;
}

// Of several windows with one name the lowest is found. The reference holds until the list
// changes.
const IdeDisplay::Window& IdeDisplay::named(std::string_view name) const {
  const auto it =
      std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return vb::sameText(w.state.name, name); });
  if (it == windows_.end()) throw Failure("there is no window " + std::string(name));
  return *it;
}

const forms::WindowState& IdeDisplay::window(std::string_view name) const { return named(name).state; }

std::string IdeDisplay::input(std::string_view window, std::string_view member, Args args) {
  // A copy: the input may unload the window and so drop its entry.
  const vb::Variant object = named(window).object;
  takingInput_ = true;
  // Runs on an exception too, so a failed call does not leave later windows recorded as shown
  // during input.
  const vb::ScopeExit taken([this] {
    takingInput_ = false;
    shownDuringInput_.clear();
  });
  std::string ignored = automation::call(object, member, args).toString();
  // Input that was ignored does not bring the window to the top.
  if (!ignored.empty()) return ignored;
  // As a click activates its window before the button acts: what the input showed lies above.
  raise(object);
  // Raised again in the order they were shown. With box below main, a click on main that shows box
  // gives main, box; raising main turns that round, and this loop restores main, box.
  for (const vb::Variant& shown : shownDuringInput_) raise(shown);
  return ignored;
}

vb::Variant IdeDisplay::property(std::string_view window, std::string_view control, std::string_view name) {
  // Asked of the window itself, not read from the stored state.
  return automation::call(named(window).object, protocol::Property, {vb::Variant(control), vb::Variant(name)});
}

std::vector<std::string> IdeDisplay::dropUnreachable() {
  // Asking whether a window's program is there lets that program call this display meanwhile.
  std::vector<vb::Variant> objects;
  for (const Window& w : windows_) objects.push_back(w.object);
  std::vector<std::string> names;
  for (const vb::Variant& object : objects) {
    if (!hasEnded(object)) continue;
    // The entry may have gone while an earlier object was looked at. The name is taken before the
    // entry is erased.
    if (const Window* w = entry(object)) names.push_back(w->state.name);
    WindowUnloaded(object);
  }
  return names;
}

}  // namespace ide
