#pragma once
// VB's Integer (16-bit) and Long (32-bit) arithmetic: a result outside the width raises 6.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/runtime/error.h"

namespace vb {

using Integer = int16_t;
using Long = int32_t;
using Boolean = int16_t;  // True is -1, False is 0
constexpr Boolean True = -1;
constexpr Boolean False = 0;
inline Boolean toBoolean(bool b) { return b ? True : False; }

template <std::signed_integral T>
T add(T a, T b) {
  T r;
  if (__builtin_add_overflow(a, b, &r)) raise(err::Overflow);
  return r;
}

template <std::signed_integral T>
T sub(T a, T b) {
  T r;
  if (__builtin_sub_overflow(a, b, &r)) raise(err::Overflow);
  return r;
}

template <std::signed_integral T>
T mul(T a, T b) {
  T r;
  if (__builtin_mul_overflow(a, b, &r)) raise(err::Overflow);
  return r;
}

// Assignment of a wider whole number to a narrower variable (CInt, CLng of an integer).
template <std::signed_integral T, std::integral From>
T narrow(From value) {
  if (!std::in_range<T>(value)) raise(err::Overflow);
  return static_cast<T>(value);
}

// CInt/CLng of a floating-point value: rounded to nearest, a half to the even neighbour.
template <std::signed_integral T>
T round(double value) {
  if (!std::isfinite(value)) raise(err::Overflow);
  const double r = std::nearbyint(value);  // the default rounding mode is to nearest-even
  if (r < static_cast<double>(std::numeric_limits<T>::min()) || r > static_cast<double>(std::numeric_limits<T>::max()))
    raise(err::Overflow);
  return static_cast<T>(r);
}

}  // namespace vb
