#pragma once
// A display for tests. It records every message box and answers it as the test told it to
// (by default with the box's default button); it keeps what every window last showed, as the
// window described itself; and it gives the windows the user's input through their
// late-bound members, as a display in another process would.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/forms/window_protocol.h"

namespace forms {

struct ShownMessageBox {
  std::string prompt;
  int32_t style = 0;
  std::string title;
};

class HeadlessDisplay : public automation::Dispatch<HeadlessDisplay> {
 public:
  static const automation::MemberTable<HeadlessDisplay>& members();

  // What the windows call.
  int16_t MsgBox(std::string prompt, int32_t style, std::string title);
  void WindowShown(const vb::Variant& object, const Description& description = {});
  void WindowChanged(const vb::Variant& object, const Description& description = {});
  void WindowHidden(const vb::Variant& object, const Description& description = {});
  void WindowUnloaded(const vb::Variant& object);
  void DoEvents();

  // Message boxes: the next ones are answered with these buttons, in order.
  void answerNext(int16_t button) { answers_.push_back(button); }
  const std::vector<ShownMessageBox>& messageBoxes() const { return boxes_; }
  // Forgets the message boxes and every window's history.
  void clear();

  // Windows: every window shown since it was loaded, shown or hidden now; an unloaded window
  // is forgotten. Asking for a window the display does not know raises 5.
  bool knows(std::string_view name) const;
  std::vector<std::string> windowNames() const;
  const WindowState& window(std::string_view name) const;
  // Every state the window reported since it was shown or since clear(), oldest first.
  const std::vector<WindowState>& history(std::string_view name) const;

  // Input. Each returns true when the window took it; lastIgnored() then says why not.
  bool click(std::string_view window, std::string_view control);
  bool type(std::string_view window, std::string_view control, std::string_view text);
  bool select(std::string_view window, std::string_view control, std::initializer_list<std::string_view> items);
  bool deselect(std::string_view window, std::string_view control, std::initializer_list<std::string_view> items);
  bool focus(std::string_view window);
  bool close(std::string_view window);
  bool dragFrame(std::string_view window, float width, float height);
  bool dragCaption(std::string_view window, float left, float top);
  vb::Variant get(std::string_view window, std::string_view control, std::string_view property);
  const std::string& lastIgnored() const { return lastIgnored_; }

  // Input that arrives while the program is busy: given at the program's next DoEvents.
  void post(std::function<void()> input) { posted_.push_back(std::move(input)); }

 private:
  struct Window {
    vb::Variant object;
    WindowState state;
    std::vector<WindowState> history;
  };

  Window* entry(const vb::Variant& object);
  const Window& named(std::string_view name) const;
  static void describe(Window& window, const Description& description);
  bool deliver(std::string_view window, std::string_view member, automation::Args&& args);

  std::vector<ShownMessageBox> boxes_;
  std::deque<int16_t> answers_;
  std::vector<Window> windows_;
  std::deque<std::function<void()>> posted_;
  std::string lastIgnored_;
};

}  // namespace forms
