#include "platform/runtime/freed_memory.h"

#include <malloc.h>

namespace vb {

void keepFreedMemory() {
  // Allocations below the largest threshold the C library allows come from the heap and go
  // back to it; the heap gives memory back to the system only above the trim threshold.
  constexpr int kFromTheHeapBelow = 32 << 20;
  constexpr int kTrimAbove = 64 << 20;
  mallopt(M_MMAP_THRESHOLD, kFromTheHeapBelow);
  mallopt(M_TRIM_THRESHOLD, kTrimAbove);
}

}  // namespace vb
