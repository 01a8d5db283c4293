/*
 * Checks the gap buffer against known results: a few insertions that drive the gap left, right and
 * back, and a long run compared with a plain vector.
 */
#include "host/fake/line_buffer.h"

#include <gtest/gtest.h>

namespace host::fake {
namespace {

using Lines = std::vector<std::string>;

TEST(LineBuffer, InsertsAnywhereAndKeepsOrder) {
  LineBuffer buffer({"a", "b", "c"});
  buffer.insert(1, {"x", "y"});   // gap moves left
  buffer.insert(5, {"end"});      // gap moves right, to the end
  buffer.insert(0, {"top"});      // and back to the start
  buffer.insert(4, {});
  EXPECT_EQ(buffer.lines(), (Lines{"top", "a", "x", "y", "b", "c", "end"}));
  ASSERT_EQ(buffer.size(), 7u);
  // The gap stands at 4, so index 3 is read before it and 6 behind it.
  EXPECT_EQ(buffer[3], "y");
  EXPECT_EQ(buffer[6], "end");
}

TEST(LineBuffer, GrowsFromEmptyThroughManyInsertions) {
  LineBuffer buffer;
  Lines expected;
  for (int i = 0; i < 1000; ++i) {
    // Positions run 0, 0, 1, 1, 2, 2 and so on, so every second insertion moves the gap back by
    // one line.
    const size_t at = static_cast<size_t>(i) / 2;
    buffer.insert(at, {std::to_string(i)});
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), std::to_string(i));
  }
  EXPECT_EQ(buffer.lines(), expected);
}

}  // namespace
}  // namespace host::fake
