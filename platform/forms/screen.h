#pragma once
// VB's Screen object: the screen's size in twips and the mouse pointer.

#include <cstdint>

namespace forms {

// The display's pixel, as VB's Screen.TwipsPerPixelX and Y give it.
constexpr float TwipsPerPixel = 15;

constexpr int16_t vbDefault = 0;
constexpr int16_t vbHourglass = 11;

class Screen {
 public:
  int16_t MousePointer() const { return mousePointer_; }
  void setMousePointer(int16_t pointer) {
    mousePointer_ = pointer;
    ++pointerChanges_;
  }
  // How often the pointer was set, so that a test can tell a set that changed nothing.
  int pointerChanges() const { return pointerChanges_; }

  // The full screen's size in twips: the display's 1024 x 768 pixels at 15 twips a pixel
  // unless a display says otherwise.
  float Width() const { return width_; }
  float Height() const { return height_; }
  void setSize(float width, float height) {
    width_ = width;
    height_ = height;
  }

 private:
  int16_t mousePointer_ = vbDefault;
  int pointerChanges_ = 0;
  float width_ = 1024 * TwipsPerPixel;
  float height_ = 768 * TwipsPerPixel;
};

// The screen of the current desktop (desktop.h).
Screen& screen();

}  // namespace forms
