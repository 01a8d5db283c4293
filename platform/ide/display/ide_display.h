#pragma once
// The IDE's display: the one it offers to every add-in it creates. The add-ins' windows live
// in the add-ins' processes and tell the display what they show (window_protocol.h); the
// display keeps each window's last description, bottom to top, draws them when asked, and
// gives the windows the user's input. Message boxes are printed as a console display prints
// them and answered with their default button, after a line from enterFrom when there is one
// (the user pressing Enter at a terminal).

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/forms/console_display.h"
#include "platform/forms/window_protocol.h"

namespace ide {

class IdeDisplay : public automation::Dispatch<IdeDisplay> {
 public:
  static const automation::MemberTable<IdeDisplay>& members();

  IdeDisplay(std::ostream& out, std::istream* enterFrom);

  // What the windows call.
  int16_t MsgBox(const std::string& prompt, int32_t style, const std::string& title);
  void WindowShown(const vb::Variant& object, const forms::Description& description = {});
  void WindowChanged(const vb::Variant& object, const forms::Description& description = {});
  void WindowHidden(const vb::Variant& object, const forms::Description& description = {});
  void WindowUnloaded(const vb::Variant& object);
  // Input comes only from the IDE's commands, between calls: none is ever waiting.
  void DoEvents() {}

  // Every window shown since it was loaded, shown or hidden now, bottom to top: a top-most
  // window lies above the others.
  std::vector<forms::WindowState> windows() const;
  // By name, without regard to case; raises Failure naming the window when there is none.
  const forms::WindowState& window(std::string_view name) const;

  // Input for a window: member is one of the protocol's input members. Empty when the window
  // took it, else why it ignored it. A window that took input comes to the top, below the
  // windows the input showed (the About box its button opens).
  std::string input(std::string_view window, std::string_view member, automation::Args args);
  vb::Variant property(std::string_view window, std::string_view control, std::string_view name);

  // A label of a loaded window that shows another text (a window's status line, as the user's
  // eye catches it) is told to the watcher with the window's name, as it happens. The
  // display's own watcher prints "WINDOW: TEXT".
  using LabelWatcher = std::function<void(const std::string& window, const std::string& text)>;
  void watchLabels(LabelWatcher watcher) { labelWatcher_ = std::move(watcher); }

  // As Windows gives the focus to a window that is shown, the last window shown since the
  // last call gets it now; between commands, when no window is busy with an event.
  void focusShown();

  // How many message boxes were shown so far.
  size_t messageBoxesShown() const { return messageBoxes_; }
  // Of them, those with the critical or the exclamation icon: an add-in's error reports.
  size_t errorBoxesShown() const { return errorBoxes_; }

  // Forgets the windows whose program has ended; their names.
  std::vector<std::string> dropUnreachable();
  // Forgets every window, as at the end.
  void clear() { windows_.clear(); }

 private:
  struct Window {
    vb::Variant object;
    forms::WindowState state;
  };

  std::vector<Window>::iterator find(const vb::Variant& object);
  Window* entry(const vb::Variant& object);
  const Window& named(std::string_view name) const;
  void describe(const vb::Variant& object, const forms::Description& description);
  void raise(const vb::Variant& object);

  forms::ConsoleDisplay console_;
  std::ostream& out_;
  std::istream* enterFrom_;
  std::vector<Window> windows_;  // bottom to top
  LabelWatcher labelWatcher_;
  vb::Variant toFocus_;
  // The windows shown while a window takes input.
  bool takingInput_ = false;
  std::vector<vb::Variant> shownDuringInput_;
  size_t messageBoxes_ = 0;
  size_t errorBoxes_ = 0;
};

}  // namespace ide
