/*
 * Checks both ways of reading a whole number: as all of a text, through a table read as four
 * types, and from its front, with the rest left for the next read. Both tests also pin down what
 * is refused, such as a leading blank or a value out of range.
 */
#include "platform/runtime/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vb {
namespace {

// Each text read as the whole of an int, an Integer's 16 bits, a count and a hexadecimal byte.
TEST(WholeNumber, TheWholeTextWithinTheTypesRange) {
  // Empty braces mean that no number is read. The last column is read in base 16, so "42" gives
  // 0x42, which is 66, and "32767" is refused there because 0x32767 does not fit in a byte.
  const struct {
    std::string_view text;
    std::optional<int> asInt;
    std::optional<int16_t> asInteger;
    std::optional<size_t> asCount;
    std::optional<uint8_t> asHexByte;
  } cases[] = {
      {"0", 0, 0, 0, 0},
      {"42", 42, 42, 42, 0x42},
      {"-7", -7, -7, {}, {}},
      {"007", 7, 7, 7, 7},
      {"32767", 32767, 32767, 32767, {}},
      {"32768", 32768, {}, 32768, {}},
      {"-2147483648", INT32_MIN, {}, {}, {}},
      {"2147483648", {}, {}, 2147483648u, {}},
      {"ff", {}, {}, {}, 0xff},
      {"", {}, {}, {}, {}},
      {"-", {}, {}, {}, {}},
      {"+1", {}, {}, {}, {}},
      {" 1", {}, {}, {}, {}},
      {"1 ", {}, {}, {}, {}},
      {"1.5", {}, {}, {}, {}},
      {"12abc", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseWholeNumber<int>(c.text), c.asInt) << c.text;
    EXPECT_EQ(parseWholeNumber<int16_t>(c.text), c.asInteger) << c.text;
    EXPECT_EQ(parseWholeNumber<size_t>(c.text), c.asCount) << c.text;
    EXPECT_EQ(parseWholeNumber<uint8_t>(c.text, 16), c.asHexByte) << c.text;
  }
}

TEST(WholeNumber, TakenFromTheFrontLeavesWhatFollows) {
  std::string_view text = "12 -3x";
  EXPECT_EQ(takeWholeNumber<long>(text), 12);
  EXPECT_EQ(text, " -3x");
  EXPECT_EQ(takeWholeNumber<long>(text), std::nullopt);  // a blank first
  EXPECT_EQ(text, " -3x");
  text.remove_prefix(1);
  EXPECT_EQ(takeWholeNumber<long>(text), -3);
  EXPECT_EQ(text, "x");
  // The digits are well formed but exceed a long, which shows that the view moves on after a
  // success and not after an overflow.
  std::string_view tooLarge = "99999999999999999999 kB";
  EXPECT_EQ(takeWholeNumber<long>(tooLarge), std::nullopt);
  EXPECT_EQ(tooLarge, "99999999999999999999 kB");
}

}  // namespace
}  // namespace vb
