#include "platform/runtime/freed_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>

namespace vb {
namespace {

long faultsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator keeps a heap of its own
#else
constexpr bool kOwnAllocator = false;
#endif

// A block of memory as large as what was readied is in place: writing all of it faults in a
// few pages at most, where an unready heap faults in one for every 4 KiB.
TEST(FreedMemory, AReadiedHeapGivesItsPagesWithoutFaults) {
  if (kOwnAllocator) GTEST_SKIP() << "the heap is the sanitizer's";
  constexpr size_t kBytes = size_t{8} << 20;
  keepFreedMemory();
  readyHeap(kBytes + (size_t{1} << 20)).join();
  const long before = faultsSoFar();
  const auto block = std::make_unique<char[]>(kBytes);  // zeroed: every page written
  EXPECT_LT(faultsSoFar() - before, 64) << static_cast<int>(block[kBytes / 2]);
}

}  // namespace
}  // namespace vb
