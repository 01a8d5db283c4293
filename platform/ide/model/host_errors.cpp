/*
 * Raises the object model's errors under one source name and turns 1-based indexes into positions.
 */
#include "platform/ide/model/host_errors.h"

#include "platform/runtime/error.h"

namespace ide {

void raiseHostError(int32_t number) { vb::raise(number, "VBIDE"); }

size_t itemPosition(const vb::Variant& index, size_t count, int32_t outOfRange) {
  const vb::Long n = index.toLong();
  // Zero must be refused before the subtraction; with a count of 2, index 2 gives position 1.
  if (n < 1 || static_cast<size_t>(n) > count) raiseHostError(outOfRange);
  return static_cast<size_t>(n - 1);
}

}  // namespace ide
