/*
 * Checks GapBuffer against a plain std::vector that receives the same edits, so that a slip in
 * moving or growing the gap shows as a difference in contents. Random runs cover mixed edits,
 * while small hand-worked cases pin down particular gap moves. The contents are read back after
 * the edits, in the random runs after nearly each step.
 */
#include "platform/runtime/gap_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace vb {
namespace {

// Reads through operator[], which has to step over the gap for each index; items() copies the two
// runs instead, so the two can fail separately.
std::vector<std::string> contents(const GapBuffer<std::string>& buffer) {
  std::vector<std::string> out;
  for (size_t i = 0; i < buffer.size(); ++i) out.push_back(buffer[i]);
  return out;
}

TEST(GapBuffer, InsertsAnywhereAsAVectorWould) {
  // The fixed seed makes the run repeatable: the step number printed on a failure leads back to
  // the same state.
  std::mt19937 random(7);
  GapBuffer<std::string> buffer({"a", "b", "c"});
  std::vector<std::string> expected{"a", "b", "c"};
  for (int step = 0; step < 500; ++step) {
    // One past the last element is a valid place to insert, hence the + 1.
    const size_t at = random() % (expected.size() + 1);
    std::vector<std::string> items(random() % 4);
    for (auto& item : items) item = std::to_string(step) + std::string(random() % 40, 'x');
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
    buffer.insert(at, items.begin(), items.end());
    ASSERT_EQ(contents(buffer), expected) << "step " << step;
  }
}

// Made with no room beside the items, and with room in front of them.
TEST(GapBuffer, InsertsErasesAndReplacesAnywhereAsAVectorWould) {
  // With 0 there is no gap until an insertion grows the storage or an erase opens one; with 5 the
  // empty slots stand in front of "a".
  for (const size_t gap : {size_t{0}, size_t{5}}) {
    std::mt19937 random(11);
    std::vector<std::string> slots(gap);
    slots.insert(slots.end(), {"a", "b", "c"});
    GapBuffer<std::string> buffer(std::move(slots), gap);
    std::vector<std::string> expected{"a", "b", "c"};
    ASSERT_EQ(contents(buffer), expected);
    for (int step = 0; step < 1000; ++step) {
      const size_t at = random() % (expected.size() + 1);
      // Cut to what lies from at on, since erase needs at + count <= size(). Insertion shares this
      // count, so one at the very end adds nothing in this test.
      const size_t count = std::min<size_t>(random() % 4, expected.size() - at);
      switch (random() % 3) {
        case 0:
          buffer.erase(at, count);
          expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at),
                         expected.begin() + static_cast<std::ptrdiff_t>(at + count));
          break;
        case 1: {
          // replace needs an existing element. The continue belongs to the for loop, so the
          // comparisons below are skipped too; nothing has changed.
          if (at == expected.size()) continue;
          // Appended rather than "r" + ...: GCC 12 at -O3 warns of an overlapping copy there.
          const std::string text = std::string("r").append(std::to_string(step));
          buffer.replace(at, text);
          expected[at] = text;
          break;
        }
        default: {
          const std::vector<std::string> items(count, std::to_string(step));
          buffer.insert(at, items.begin(), items.end());
          expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
        }
      }
      ASSERT_EQ(contents(buffer), expected) << "gap " << gap << ", step " << step;
      ASSERT_EQ(buffer.items(), expected) << "gap " << gap << ", step " << step;
    }
  }
}

TEST(GapBuffer, StartsEmptyAndGrows) {
  GapBuffer<std::string> buffer;
  EXPECT_TRUE(buffer.empty());
  const std::vector<std::string> one{"x"};
  // Growth from no storage at all: the first insertion makes a gap of 16, and once that is full
  // the next is 16 + 16 = 32, then 48 + 16 = 64.
  for (int i = 0; i < 1000; ++i) buffer.insert(buffer.size(), one.begin(), one.end());
  EXPECT_EQ(buffer.size(), 1000u);
  const std::vector<std::string> front{"first"};
  // Takes the gap from the end back over all 1000 elements, each of which moves up one index.
  buffer.insert(0, front.begin(), front.end());
  EXPECT_EQ(buffer[0], "first");
  EXPECT_EQ(buffer[1000], "x");
}

// Takes the lines by value because GapBuffer::insert moves the items out of a range that is not
// const.
void insert(GapBuffer<std::string>& buffer, size_t at, std::vector<std::string> lines) {
  buffer.insert(at, lines.begin(), lines.end());
}

TEST(GapBuffer, InsertsItemsMadeInPlace) {
  using Lines = std::vector<std::string>;
  GapBuffer<std::string> buffer({"a", "b"});
  const Lines made{"x", "y", "z"};
  buffer.insertMade(1, 3, [&](size_t k) { return made[k]; });
  // A count of 0 makes no call to make, and the gap already begins at 4 after the three items put
  // in at 1.
  buffer.insertMade(4, 0, [&](size_t k) { return made[k]; });
  buffer.insertMade(0, 1, [](size_t) { return std::string("top"); });
  EXPECT_EQ(buffer.items(), (Lines{"top", "a", "x", "y", "z", "b"}));
}

TEST(GapBuffer, InsertsAnywhereAndKeepsOrder) {
  using Lines = std::vector<std::string>;
  GapBuffer<std::string> buffer({"a", "b", "c"});
  insert(buffer, 1, {"x", "y"});  // gap moves left
  insert(buffer, 5, {"end"});     // gap moves right, to the end
  insert(buffer, 0, {"top"});     // and back to the start
  // Nothing is inserted, yet the gap still moves from 1 to 4, which must leave the order as it
  // was.
  insert(buffer, 4, {});
  EXPECT_EQ(contents(buffer), (Lines{"top", "a", "x", "y", "b", "c", "end"}));
  ASSERT_EQ(buffer.size(), 7u);
  EXPECT_EQ(buffer[3], "y");
  EXPECT_EQ(buffer[6], "end");
}

TEST(GapBuffer, GrowsFromEmptyThroughManyInsertions) {
  using Lines = std::vector<std::string>;
  GapBuffer<std::string> buffer;
  Lines expected;
  for (int i = 0; i < 1000; ++i) {
    // Positions run 0, 0, 1, 1, 2 and so on: an even i lands where the gap already begins, an odd
    // one moves it back by one element.
    const size_t at = static_cast<size_t>(i) / 2;
    insert(buffer, at, {std::to_string(i)});
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), std::to_string(i));
  }
  EXPECT_EQ(contents(buffer), expected);
}

}  // namespace
}  // namespace vb
