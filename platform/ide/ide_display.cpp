/*
 * Keeps the windows that programs show, bottom to top in windows_, each with the description it
 * last gave of itself. Notifications add, refresh and drop entries, while input and property find
 * a window by name and call its object. Such a call can come back into this display and change
 * windows_, so describe, input and dropUnreachable look entries up again by object afterwards.
 */
#include "platform/ide/ide_display.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "platform/automation/call.h"
#include "platform/forms/display_members.h"
#include "platform/ide/failure.h"
#include "platform/ide/program_end.h"
#include "platform/runtime/strings.h"

namespace ide {

using automation::Args;
namespace protocol = forms::protocol;

const automation::MemberTable<IdeDisplay>& IdeDisplay::members() {
  static const automation::MemberTable<IdeDisplay> table = forms::windowDisplayMembers<IdeDisplay>();
  return table;
}

IdeDisplay::IdeDisplay(std::ostream& out, std::istream* enterFrom)
    : console_(out, nullptr), out_(out), enterFrom_(enterFrom) {}

// The button is the console's answer; the line read from enterFrom_ only makes the program wait,
// and its text is dropped.
int16_t IdeDisplay::MsgBox(const std::string& prompt, int32_t style, const std::string& title) {
  const int16_t button = console_.MsgBox(prompt, style, title);
  if (enterFrom_) {
    out_ << "(press Enter) " << std::flush;
    std::string line;
    // Ctrl-D at a terminal ends this wait alone: the next message box waits again.
    if (!std::getline(*enterFrom_, line)) {
      // Without clear() the end-of-file state would stay set and make later getline calls fail at
      // once.
      enterFrom_->clear();
      out_ << '\n';
    }
  }
  return button;
}

std::vector<IdeDisplay::Window>::iterator IdeDisplay::find(const vb::Variant& object) {
  const vb::ObjectRef ref = object.toObject();
  return std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.object.toObject() == ref; });
}

IdeDisplay::Window* IdeDisplay::entry(const vb::Variant& object) {
  const auto it = find(object);
  return it == windows_.end() ? nullptr : &*it;
}

// The window is asked first and looked up afterwards: while it answers, its program may
// call this display again.
void IdeDisplay::describe(const vb::Variant& object) {
  forms::WindowState state = forms::parseDescription(automation::call(object, protocol::Describe).toString());
  // A window that unloaded while answering has no entry left, and its description is dropped.
  if (Window* w = entry(object)) w->state = std::move(state);
}

void IdeDisplay::raise(const vb::Variant& object) {
  // Moves the entry to the end and keeps the others in order: raising A in A, B, C gives B, C, A.
  if (const auto it = find(object); it != windows_.end()) std::rotate(it, it + 1, windows_.end());
}

void IdeDisplay::WindowShown(const vb::Variant& object) {
  // The entry must exist before describe, which fills in only known windows.
  if (!entry(object)) windows_.push_back({object, {}});
  raise(object);
  describe(object);
}

void IdeDisplay::WindowChanged(const vb::Variant& object) {
  if (entry(object)) describe(object);
}

// A hidden window keeps its entry and its place; only its state is refreshed.
void IdeDisplay::WindowHidden(const vb::Variant& object) {
  if (entry(object)) describe(object);
}

void IdeDisplay::WindowUnloaded(const vb::Variant& object) {
  if (const auto it = find(object); it != windows_.end()) windows_.erase(it);
}

// Topmost windows go after the others, with the order kept within both groups: if only A is
// topmost, A, B, C becomes B, C, A.
std::vector<forms::WindowState> IdeDisplay::windows() const {
  std::vector<forms::WindowState> states;
  for (const Window& w : windows_) states.push_back(w.state);
  std::stable_partition(states.begin(), states.end(), [](const forms::WindowState& s) { return !s.topMost; });
  return states;
}

const IdeDisplay::Window& IdeDisplay::named(std::string_view name) const {
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [&](const Window& w) { return vb::sameText(w.state.name, name); });
  if (it == windows_.end()) throw Failure("there is no window " + std::string(name));
  return *it;
}

const forms::WindowState& IdeDisplay::window(std::string_view name) const { return named(name).state; }

std::string IdeDisplay::input(std::string_view window, std::string_view member, Args args) {
  // A copy: the input may unload the window and so drop its entry.
  const vb::Variant object = named(window).object;
  std::string ignored = automation::call(object, member, args).toString();
  // A non-empty answer leaves the order alone; if the input unloaded the window, raise finds no
  // entry and does nothing.
  if (ignored.empty()) raise(object);
  return ignored;
}

vb::Variant IdeDisplay::property(std::string_view window, std::string_view control, std::string_view name) {
  return automation::call(named(window).object, protocol::Property, {vb::Variant(control), vb::Variant(name)});
}

std::vector<std::string> IdeDisplay::dropUnreachable() {
  // Asking whether a window's program is there lets that program call this display meanwhile.
  std::vector<vb::Variant> objects;
  for (const Window& w : windows_) objects.push_back(w.object);
  std::vector<std::string> names;
  for (const vb::Variant& object : objects) {
    if (!hasEnded(object)) continue;
    // The name is read before the entry goes; a window that went away during hasEnded has no entry
    // and is not reported.
    if (const Window* w = entry(object)) names.push_back(w->state.name);
    WindowUnloaded(object);
  }
  return names;
}

}  // namespace ide
