/*
 * Holds one display object for the whole process, a headless one from first use until setDisplay
 * puts another in its place.
 */
#include "platform/forms/display.h"

#include "platform/forms/headless_display.h"

namespace forms {

namespace {
vb::Variant& current() {
  static vb::Variant d = vb::Variant(std::make_shared<HeadlessDisplay>());
  return d;
}
}  // namespace

void setDisplay(vb::Variant display) { current() = std::move(display); }
const vb::Variant& display() { return current(); }

}  // namespace forms
