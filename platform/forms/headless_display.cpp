/*
 * Keeps a record of what the program's windows report and plays the user towards them. Notices
 * from windows are matched by object reference and go through describe(), which updates the held
 * state and appends a copy to the history. Requests from a test are matched by name through
 * named(), and input then goes out through deliver() as a late-bound call on the window's object.
 * Posted input waits in a queue that DoEvents() empties.
 */
#include "platform/forms/headless_display.h"

#include <algorithm>

#include "platform/automation/call.h"
#include "platform/forms/display_members.h"
#include "platform/forms/msgbox.h"

namespace forms {

using automation::Args;

// Built on the first call and shared by every HeadlessDisplay.
const automation::MemberTable<HeadlessDisplay>& HeadlessDisplay::members() {
  static const automation::MemberTable<HeadlessDisplay> table = windowDisplayMembers<HeadlessDisplay>();
  return table;
}

// The box is recorded before an answer is chosen, so scripted and default answers both leave a
// record. Each box uses up one answer: after answerNext(7) the next box returns 7, and a following
// one of style 4 falls back to vbYes, 6.
int16_t HeadlessDisplay::MsgBox(std::string prompt, int32_t style, std::string title) {
  boxes_.push_back({std::move(prompt), style, std::move(title)});
  if (answers_.empty()) return defaultButton(style);
  const int16_t answer = answers_.front();
  answers_.pop_front();
  return answer;
}

// Windows.

HeadlessDisplay::Window* HeadlessDisplay::entry(const vb::Variant& object) {
  // Compares object references, not names, so two windows of the same name keep separate entries.
  // The pointer goes into windows_ and must not be kept across adding or erasing an entry.
  const vb::ObjectRef ref = object.toObject();
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.object.toObject() == ref; });
  return it == windows_.end() ? nullptr : &*it;
}

// Without a description the window itself is asked for one. The history is added to after
// takeNotice() has merged the notice, so it holds complete states even when the notice carried
// only changes.
void HeadlessDisplay::describe(Window& window, const Description& description) {
  takeNotice(window.state, description ? *description : automation::call(window.object, protocol::Describe).toString());
  window.history.push_back(window.state);
}

void HeadlessDisplay::WindowShown(const vb::Variant& object, const Description& description) {
  Window* w = entry(object);
  // A window seen for the first time starts from an empty state; one shown again keeps its entry
  // and history.
  if (!w) w = &windows_.emplace_back(Window{object, {}, {}});
  describe(*w, description);
}

void HeadlessDisplay::WindowChanged(const vb::Variant& object, const Description& description) {
  // A window that has not been shown yet has no entry, and its notice is dropped without being
  // read.
  if (Window* w = entry(object)) describe(*w, description);
}

void HeadlessDisplay::WindowHidden(const vb::Variant& object, const Description& description) {
  // The entry stays, so a hidden window can still be found by name; its shown flag comes from the
  // notice.
  if (Window* w = entry(object)) describe(*w, description);
}

// References got earlier from window() or history() must not be used after this.
void HeadlessDisplay::WindowUnloaded(const vb::Variant& object) {
  const vb::ObjectRef ref = object.toObject();
  std::erase_if(windows_, [&](const Window& w) { return w.object.toObject() == ref; });
}

void HeadlessDisplay::DoEvents() {
  while (!posted_.empty()) {
    // The input is taken off the queue before it runs, so a nested DoEvents() cannot run it twice.
    // Input posted while another runs is handled in the same loop.
    auto input = std::move(posted_.front());
    posted_.pop_front();
    input();
  }
}

// Held window states, unused answers and posted input all survive.
void HeadlessDisplay::clear() {
  boxes_.clear();
  for (Window& w : windows_) w.history.clear();
}

const HeadlessDisplay::Window& HeadlessDisplay::named(std::string_view name) const {
  // With equal names, the window that was shown first wins.
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.state.name == name; });
  if (it == windows_.end())
    throw vb::Error(vb::err::InvalidProcedureCall, "No window \"" + std::string(name) + "\" is shown", {});
  return *it;
}

bool HeadlessDisplay::knows(std::string_view name) const {
  return std::any_of(windows_.begin(), windows_.end(), [&](const Window& w) { return w.state.name == name; });
}

std::vector<std::string> HeadlessDisplay::windowNames() const {
  std::vector<std::string> names;
  for (const Window& w : windows_) names.push_back(w.state.name);
  return names;
}

const WindowState& HeadlessDisplay::window(std::string_view name) const { return named(name).state; }

const std::vector<WindowState>& HeadlessDisplay::history(std::string_view name) const { return named(name).history; }

// Input.

bool HeadlessDisplay::deliver(std::string_view window, std::string_view member, Args&& args) {
  // A copy: the input may unload the window and so drop its entry.
  const vb::Variant object = named(window).object;
  // The window replies with an empty text when it took the input, otherwise with a reason. Every
  // delivery overwrites the last reply.
  lastIgnored_ = automation::call(object, member, args).toString();
  return lastIgnored_.empty();
}

bool HeadlessDisplay::click(std::string_view window, std::string_view control) {
  return deliver(window, protocol::Click, {vb::Variant(control)});
}

bool HeadlessDisplay::type(std::string_view window, std::string_view control, std::string_view text) {
  return deliver(window, protocol::Type, {vb::Variant(control), vb::Variant(text)});
}

bool HeadlessDisplay::select(std::string_view window, std::string_view control,
                             std::initializer_list<std::string_view> items) {
  bool taken = true;
  // deliver() stands left of && so that a refused item does not keep the later ones from being
  // sent. An empty list returns true without looking up the window.
  for (std::string_view item : items)
    taken = deliver(window, protocol::Select, {vb::Variant(control), vb::Variant(item)}) && taken;
  return taken;
}

bool HeadlessDisplay::deselect(std::string_view window, std::string_view control,
                               std::initializer_list<std::string_view> items) {
  bool taken = true;
  // As in select(), each item is sent even after a refusal.
  for (std::string_view item : items)
    taken = deliver(window, protocol::Deselect, {vb::Variant(control), vb::Variant(item)}) && taken;
  return taken;
}

bool HeadlessDisplay::focus(std::string_view window) { return deliver(window, protocol::Focus, {}); }

bool HeadlessDisplay::close(std::string_view window) { return deliver(window, protocol::Close, {}); }

bool HeadlessDisplay::dragFrame(std::string_view window, float width, float height) {
  return deliver(window, protocol::DragFrame,
                 {vb::Variant(static_cast<double>(width)), vb::Variant(static_cast<double>(height))});
}

bool HeadlessDisplay::dragCaption(std::string_view window, float left, float top) {
  return deliver(window, protocol::DragCaption,
                 {vb::Variant(static_cast<double>(left)), vb::Variant(static_cast<double>(top))});
}

// Asks the live window instead of the held state, and leaves lastIgnored() alone.
vb::Variant HeadlessDisplay::get(std::string_view window, std::string_view control, std::string_view property) {
  return automation::call(named(window).object, protocol::Property, {vb::Variant(control), vb::Variant(property)});
}

}  // namespace forms
