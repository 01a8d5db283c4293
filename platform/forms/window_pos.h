#pragma once
// User32's SetWindowPos over this program's windows: place, size and the top-most band.

#include <cstdint>

namespace forms {

constexpr int32_t HWND_TOP = 0;
constexpr int32_t HWND_TOPMOST = -1;
constexpr int32_t HWND_NOTOPMOST = -2;
constexpr int32_t SWP_NOSIZE = 1;
constexpr int32_t SWP_NOMOVE = 2;

// x, y, cx and cy are in pixels, as Windows has them. Returns non-zero on success and 0 for
// a handle that is no loaded window. Only the top-most band is kept of the z-order.
int32_t SetWindowPos(int32_t hWnd, int32_t hWndInsertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     int32_t wFlags);

}  // namespace forms
