#pragma once
// Module AddIn: puts a window into the top-most band, keeping its place and size.

#include "platform/forms/form.h"
#include "platform/runtime/arithmetic.h"

namespace quendrilax {

// The result of SetWindowPos: non-zero on success. Re-raises with "..AddIn.SetTopMost".
vb::Long SetTopMost(forms::Form& form);

}  // namespace quendrilax
