#pragma once
// The desktop one program's windows live on: the display that shows them and their message
// boxes, the screen, and the loaded windows by handle. main() builds one, which is current
// for the program's run; forms, MsgBox, DoEvents and VB's Screen reach it as
// Desktop::current(). A test builds its own, over a headless display of its own.
//
// The display is a late-bound object, so it may live in this process (a headless display in
// tests) or in the IDE's process behind the automation channel.
//
// A window still loaded when its desktop ends (a form that a static holds until the program
// ends) goes with it, as Windows destroys a program's windows when the program ends: the form
// is unloaded and forgets its handle, without its Unload event and without a word to the
// display, which may have gone already.

#include <cstdint>
#include <map>

#include "platform/forms/screen.h"
#include "platform/runtime/current.h"
#include "platform/runtime/variant.h"

namespace forms {

class Form;

class Desktop : public vb::Current<Desktop> {
 public:
  static constexpr const char* kWhat = "The windows' desktop (forms::Desktop)";

  // Shows the windows on a headless display until told otherwise.
  Desktop();
  explicit Desktop(vb::Variant display);
  ~Desktop();

  const vb::Variant& display() const { return display_; }
  // The windows show on that display from now on, on its screen: the screen takes the size the
  // display tells (window_protocol.h), unless it tells none.
  void setDisplay(vb::Variant display);
  Screen& screen() { return screen_; }

  // The loaded windows, as Form loads and unloads them. Handles are never reused on one
  // desktop.
  int32_t open(Form& form);
  void close(int32_t hWnd);
  Form* window(int32_t hWnd) const;

 private:
  vb::Variant display_;
  Screen screen_;
  std::map<int32_t, Form*> windows_;
  int32_t lastHandle_ = 0x100;
};

}  // namespace forms
