#include "quendrilax/ui/text_lines.h"

#include <gtest/gtest.h>

namespace quendrilax {
namespace {

TEST(JoinLines, OneSeparatorBetweenEachTwoLines) {
  const std::pair<std::string, std::string> cases[] = {
      {joinLines({}, "\r"), ""},
      {joinLines({"only"}, "\r"), "only"},
      {joinLines({"a", "", "b"}, "\r\n"), "a\r\n\r\nb"},
      {joinLines({"same", "other", "same"}, "\r"), "same\rother\rsame"},  // a line equal to the first is no first line
      {joinLines({"", "", ""}, "\r"), "\r\r"},
  };
  for (const auto& [joined, expected] : cases) EXPECT_EQ(joined, expected);
}

}  // namespace
}  // namespace quendrilax
