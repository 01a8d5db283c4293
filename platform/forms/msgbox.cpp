/*
 * Passes a message box to the current desktop's display as a late-bound call, and works out the
 * default answer for a style.
 */
#include "platform/forms/msgbox.h"

#include <string>

#include "platform/automation/call.h"
#include "platform/forms/desktop.h"
#include "platform/forms/window_protocol.h"

namespace forms {

int16_t defaultButton(int32_t style) {
  // Only the low three bits choose the buttons: 52, vbYesNo with vbExclamation, gives 4 and so
  // vbYes.
  switch (style & 7) {
    case 1:
      return vbOK;  // OK, Cancel
    case 2:
      return 3;  // Abort, Retry, Ignore
    case 3:
    case 4:
      return vbYes;  // Yes, No (, Cancel)
    case 5:
      return 4;  // Retry, Cancel
    default:
      return vbOK;
  }
}

int16_t MsgBox(std::string_view prompt, int32_t buttons, std::string_view title) {
  return automation::call(Desktop::current().display(), protocol::MsgBox,
                          {vb::Variant(prompt), vb::Variant(buttons), vb::Variant(title)})
      .toInteger();
}

}  // namespace forms
