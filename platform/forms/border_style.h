#pragma once
// A window's border styles and the frame each one puts around the client area.

#include <cstdint>

namespace forms {

enum class BorderStyle : int16_t {
  None = 0,
  FixedSingle = 1,
  Sizable = 2,
  FixedDialog = 3,
  FixedToolWindow = 4,
  SizableToolWindow = 5,
};

// Outer size minus client size, in twips.
struct FrameSize {
  float width;
  float height;
};

FrameSize frameSize(BorderStyle style);

// Whether the user can drag the frame to another size, and whether there is a close box.
bool isSizable(BorderStyle style);
bool hasCloseBox(BorderStyle style);

}  // namespace forms
