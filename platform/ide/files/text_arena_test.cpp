/*
 * Checks that texts come back unchanged from adopted, shared and oversized blocks, and that end()
 * separates earlier places from later ones.
 */
#include "platform/ide/files/text_arena.h"

#include <gtest/gtest.h>

namespace ide {
namespace {

TEST(TextArenaTest, EveryTextIsFoundAgainWhereverItWent) {
  TextArena arena;
  const std::string adopted = "the file's bytes\r\n";
  const std::string longer(size_t{200} * 1024, 'x');  // more than a block
  std::vector<std::pair<uint32_t, std::string>> kept;
  kept.emplace_back(arena.adopt(adopted), adopted);
  for (int i = 0; i < 20000; ++i) {  // several blocks of small texts, and long ones between
    std::string text = i % 5000 == 0 ? longer + std::to_string(i) : "line " + std::to_string(i);
    kept.emplace_back(arena.add(text), std::move(text));
  }
  // Reading starts only after the last add, so a text disturbed by a later one would show.
  for (const auto& [place, text] : kept) EXPECT_EQ(arena.at(place, static_cast<uint32_t>(text.size())), text);
}

TEST(TextArenaTest, EndTellsEarlierTextsFromLaterOnesEmptyOnesToo) {
  TextArena arena;
  arena.adopt("abc");
  const uint32_t empty = arena.add("");
  // "abc" takes places 0 to 2 and the empty text place 3, so end() is 4.
  const uint32_t end = arena.end();
  EXPECT_LT(empty, end);
  EXPECT_GE(arena.add(""), end);
}

}  // namespace
}  // namespace ide
