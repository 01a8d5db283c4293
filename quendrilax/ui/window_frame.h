#pragma once
// A window's frame (its caption bar and borders): outer size minus client size, measured
// each time it is asked for rather than kept, so that it is never stale.

#include "platform/forms/form.h"

namespace quendrilax {

inline double frameHeight(const forms::Form& form) { return double{form.Height()} - form.ScaleHeight(); }
inline double frameWidth(const forms::Form& form) { return double{form.Width()} - form.ScaleWidth(); }

}  // namespace quendrilax
