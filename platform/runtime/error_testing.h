#pragma once
// For tests: the number of the VB error a statement raises, 0 when it raises none.

#include "platform/runtime/error.h"

namespace vb {

template <class Statement>
int32_t errorOf(Statement&& statement) {
  try {
    statement();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace vb
