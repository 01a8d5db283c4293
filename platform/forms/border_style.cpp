#include "platform/forms/border_style.h"

#include "platform/forms/screen.h"

namespace forms {

// Our own fixed frames, in pixels at 15 twips a pixel: a fixed border is 3 pixels on each
// side and a sizing border 4; a caption bar is 19 pixels high and a tool window's small
// caption bar 15. The height is both borders plus the caption bar.
FrameSize frameSize(BorderStyle style) {
  constexpr float px = TwipsPerPixel;
  switch (style) {
    case BorderStyle::None:
      return {0, 0};
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog:
      return {6 * px, (6 + 19) * px};  // 90 x 375
    case BorderStyle::Sizable:
      return {8 * px, (8 + 19) * px};  // 120 x 405
    case BorderStyle::FixedToolWindow:
      return {6 * px, (6 + 15) * px};  // 90 x 315
    case BorderStyle::SizableToolWindow:
      return {8 * px, (8 + 15) * px};  // 120 x 345
  }
  return {0, 0};
}

bool isSizable(BorderStyle style) { return style == BorderStyle::Sizable || style == BorderStyle::SizableToolWindow; }

bool hasCloseBox(BorderStyle style) { return style != BorderStyle::None; }

}  // namespace forms
