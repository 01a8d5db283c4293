#pragma once
// VB's DoEvents: lets the display deliver the input that is waiting, then returns.

namespace forms {

void DoEvents();

}  // namespace forms
