#include "platform/runtime/freed_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <system_error>

namespace vb {

void keepFreedMemory() {
  // Allocations below the largest threshold the C library allows come from the heap and go
  // back to it; the heap gives memory back to the system only above the trim threshold.
  constexpr int kFromTheHeapBelow = 32 << 20;
  constexpr int kTrimAbove = 64 << 20;
  mallopt(M_MMAP_THRESHOLD, kFromTheHeapBelow);
  mallopt(M_TRIM_THRESHOLD, kTrimAbove);
}

std::jthread readyHeap(size_t bytes) {
  // Taken on the calling thread, from the heap it allocates from; touched and given back
  // there by the other thread.
  char* block = static_cast<char*>(std::malloc(bytes));
  if (block == nullptr) return {};
  try {
    return std::jthread([block, bytes](const std::stop_token& stop) {
      constexpr size_t kPage = 4096;
      for (size_t at = 0; at < bytes && !stop.stop_requested(); at += kPage) static_cast<volatile char*>(block)[at] = 0;
      std::free(block);
    });
  } catch (const std::system_error&) {  // no thread to be had: the pages come as they are needed
    std::free(block);
    return {};
  }
}

}  // namespace vb
