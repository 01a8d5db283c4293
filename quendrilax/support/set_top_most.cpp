/*
 * Moves a form into the top-most band by one SetWindowPos call inside Reraising.
 */
#include "quendrilax/support/set_top_most.h"

#include "platform/forms/window_pos.h"
#include "quendrilax/support/error_kinds.h"

namespace quendrilax {

vb::Long SetTopMost(forms::Form& form) {
  return Reraising("AddIn", "SetTopMost", [&] {
    // The flags make the call ignore the four zeros, which would otherwise become the window's
    // place and size.
    return forms::SetWindowPos(form.hWnd(), forms::HWND_TOPMOST, 0, 0, 0, 0, forms::SWP_NOMOVE | forms::SWP_NOSIZE);
  });
}

}  // namespace quendrilax
