/*
 * Keeps the table of loaded windows by handle, and the display object they report to. Forms enter
 * the table through open and leave it through close; those still in it when the desktop ends are
 * told so.
 */
#include "platform/forms/desktop.h"

#include <memory>
#include <utility>

#include "platform/automation/call.h"
#include "platform/forms/form.h"
#include "platform/forms/headless_display.h"

namespace forms {

Desktop::Desktop() : Desktop(vb::Variant(std::make_shared<HeadlessDisplay>())) {}

Desktop::Desktop(vb::Variant display) : display_(std::move(display)) {}

Desktop::~Desktop() {
  // The table is moved out first, so nothing a form does while it ends can alter the map being
  // walked.
  for (const auto& [hWnd, form] : std::exchange(windows_, {})) form->desktopEnded();
}

int32_t Desktop::open(Form& form) {
  // The first handle is 0x100 + 4 = 260.
  lastHandle_ += 4;
  windows_[lastHandle_] = &form;
  return lastHandle_;
}

void Desktop::close(int32_t hWnd) { windows_.erase(hWnd); }

void Desktop::setDisplay(vb::Variant display) {
  display_ = std::move(display);
  try {
    const double width = automation::get(display_, protocol::ScreenWidth).toDouble();
    const double height = automation::get(display_, protocol::ScreenHeight).toDouble();
    // A NaN fails these comparisons too, and the screen then keeps its size.
    if (width > 0 && height > 0 && width <= 1e9 && height <= 1e9)
      screen_.setSize(static_cast<float>(width), static_cast<float>(height));
  } catch (const vb::Error&) {
    // A display of message boxes alone knows no screen.
  }
}

Form* Desktop::window(int32_t hWnd) const {
  const auto it = windows_.find(hWnd);
  return it == windows_.end() ? nullptr : it->second;
}

Screen& screen() { return Desktop::current().screen(); }

}  // namespace forms
