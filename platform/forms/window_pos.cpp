/*
 * Turns a SetWindowPos call into calls on the form behind the handle.
 */
#include "platform/forms/window_pos.h"

#include "platform/forms/form.h"
#include "platform/forms/screen.h"

namespace forms {

int32_t SetWindowPos(int32_t hWnd, int32_t hWndInsertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     int32_t wFlags) {
  Form* form = Form::fromHandle(hWnd);
  if (!form) return 0;
  const bool move = !(wFlags & SWP_NOMOVE);
  const bool size = !(wFlags & SWP_NOSIZE);
  // Move() takes all four values, so a part that is flagged off passes the form's present one.
  // With SWP_NOSIZE, x = 100 gives Left 1500 and the size stays.
  if (move || size)
    form->Move(move ? static_cast<float>(x) * TwipsPerPixel : form->Left(),
               move ? static_cast<float>(y) * TwipsPerPixel : form->Top(),
               size ? static_cast<float>(cx) * TwipsPerPixel : form->Width(),
               size ? static_cast<float>(cy) * TwipsPerPixel : form->Height());
  // Any other value leaves the band as it was.
  if (hWndInsertAfter == HWND_TOPMOST) form->setTopMost(true);
  if (hWndInsertAfter == HWND_NOTOPMOST) form->setTopMost(false);
  return 1;
}

}  // namespace forms
