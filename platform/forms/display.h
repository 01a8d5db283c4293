#pragma once
// The display: whatever shows this program's windows and message boxes to the user. It is a
// late-bound object, so it may live in this process (a headless display in tests) or in the
// IDE's process behind the automation channel.

#include "platform/runtime/variant.h"

namespace forms {

void setDisplay(vb::Variant display);
const vb::Variant& display();

}  // namespace forms
