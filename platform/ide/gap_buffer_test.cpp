/*
 * Holds GapBuffer to the behaviour of a std::vector given the same insertions, comparing the whole
 * contents after each one, and checks growth from an empty buffer.
 */
#include "platform/ide/gap_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace ide {
namespace {

std::vector<std::string> contents(const GapBuffer<std::string>& buffer) {
  std::vector<std::string> out;
  for (size_t i = 0; i < buffer.size(); ++i) out.push_back(buffer[i]);
  return out;
}

TEST(GapBuffer, InsertsAnywhereAsAVectorWould) {
  std::mt19937 random(7);
  GapBuffer<std::string> buffer({"a", "b", "c"});
  std::vector<std::string> expected{"a", "b", "c"};
  for (int step = 0; step < 500; ++step) {
    // The + 1 lets an insertion fall at the end; items may also be empty, which must change
    // nothing.
    const size_t at = random() % (expected.size() + 1);
    std::vector<std::string> items(random() % 4);
    for (auto& item : items) item = std::to_string(step) + std::string(random() % 40, 'x');
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
    buffer.insert(at, items.begin(), items.end());
    ASSERT_EQ(contents(buffer), expected) << "step " << step;
  }
}

TEST(GapBuffer, StartsEmptyAndGrows) {
  GapBuffer<std::string> buffer;
  EXPECT_TRUE(buffer.empty());
  const std::vector<std::string> one{"x"};
  // Appends one line at a time; the insertion at 0 afterwards moves the old lines up by one, so
  // the last x ends at index 1000.
  for (int i = 0; i < 1000; ++i) buffer.insert(buffer.size(), one.begin(), one.end());
  EXPECT_EQ(buffer.size(), 1000u);
  const std::vector<std::string> front{"first"};
  buffer.insert(0, front.begin(), front.end());
  EXPECT_EQ(buffer[0], "first");
  EXPECT_EQ(buffer[1000], "x");
}

}  // namespace
}  // namespace ide
