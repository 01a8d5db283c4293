/*
 * Tests the string functions where bytes and characters part: two-byte letters, positions at and
 * beyond the end, and case beyond ASCII. Line splitting and indentation run over tables of small
 * inputs, and bad arguments run under raisedBy, which yields the error raised.
 */
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "tests/support/raised.h"

namespace vb {
namespace {

using tests::support::raisedBy;

TEST(Strings, PositionsCountCharactersNotBytes) {
  const std::string s = "été £5";  // é and £ take two bytes each
  EXPECT_EQ(Len(s), 6);
  EXPECT_EQ(InStr(s, "£"), 5);
  // A match at start itself counts: the second é is character 3, and from 4 on there is none left.
  EXPECT_EQ(InStr(3, s, "é"), 3);
  EXPECT_EQ(InStr(4, s, "é"), 0);
  EXPECT_EQ(Mid(s, 3, 2), "é ");
  EXPECT_EQ(Mid(s, 5), "£5");
  EXPECT_EQ(Left(s, 2), "ét");
  EXPECT_EQ(Right(s, 2), "£5");
  EXPECT_EQ(UCase(s), "ÉTÉ £5");
  EXPECT_EQ(LCase("ÜBER"), "über");
}

TEST(Strings, EdgesOfPositionsAndLengths) {
  // One past the end is still a valid start and gives an empty text.
  EXPECT_EQ(Mid("abc", 4), "");
  EXPECT_EQ(Mid("abc", 2, 10), "bc");
  EXPECT_EQ(Mid("abc", 1, 0), "");
  EXPECT_EQ(Left("abc", 0), "");
  EXPECT_EQ(Left("abc", 9), "abc");
  EXPECT_EQ(InStr(1, "abc", ""), 1);
  EXPECT_EQ(InStr(4, "abc", "c"), 0);
  EXPECT_EQ(InStr(1, "aBc", "b", Compare::Text), 2);
  // The match at 1 lies before start, and the result still counts from the beginning of the text.
  EXPECT_EQ(InStr(3, "%F and %f", "%f", Compare::Text), 8);
  // The ë rules out the ASCII path; "zoë " is 5 bytes but 4 characters, hence 5.
  EXPECT_EQ(InStr(2, "zoë %F", "%f", Compare::Text), 5);
  EXPECT_EQ(InStr(1, "aBc", "b"), 0);
}

TEST(Strings, StartZeroOrNegativeLengthRaisesFive) {
  EXPECT_EQ(raisedBy([] { Mid("abc", 0); }).number, err::InvalidProcedureCall);
  EXPECT_EQ(raisedBy([] { Mid("abc", 1, -1); }).number, err::InvalidProcedureCall);
  EXPECT_EQ(raisedBy([] { Left("abc", -1); }).number, err::InvalidProcedureCall);
  EXPECT_EQ(raisedBy([] { InStr(0, "abc", "a"); }).number, err::InvalidProcedureCall);
}

TEST(Strings, SameTextIgnoresCaseOfAnyLetter) {
  EXPECT_TRUE(sameText("Add-Ins", "add-ins"));
  EXPECT_TRUE(sameText("Übersicht", "üBERSICHT"));
  EXPECT_FALSE(sameText("Module1", "Module"));
  EXPECT_FALSE(sameText("é", "e"));
  // ASCII before, between and after letters beyond it, and texts of different lengths.
  EXPECT_TRUE(sameText("Sub Übersicht", "sub üBERSICHT"));
  // b and n differ before the first letter beyond ASCII, so the quick pass settles it.
  EXPECT_FALSE(sameText("Sub Ü", "Sun ü"));
  // The difference comes after such a letter and is found only by comparing the upper cases.
  EXPECT_FALSE(sameText("Übersicht1", "üBERSICHT2"));
  // Leaves open whether ß matches SS and asks only that sameText agree with UCase.
  EXPECT_TRUE(sameText("straße", "STRASSE") == (UCase("straße") == UCase("STRASSE")));
  EXPECT_TRUE(sameText("", ""));
  EXPECT_FALSE(sameText("", "a"));
}

TEST(Strings, CodeLinesSplitAsInsertLinesSplitsText) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\n", {"a", "b", "c"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\r", {"", ""}},  // LF then a lone CR: two line ends
      {"\t'\rx", {"\t'", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCodeLines(c.text), c.lines) << c.text;
}

TEST(Strings, TrimRemovesBlanksOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  // Tabs stay here, whereas withoutLeadingBlanks drops them.
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(LTrim("  a "), "a ");
  EXPECT_EQ(RTrim(" a  "), " a");
  EXPECT_EQ(Trim("   "), "");
}

// Indentation of blanks (taken four at a time) and tabs in any mix and length.
TEST(Strings, IndentationIsBlanksAndTabsOfAnyMix) {
  // The trailing blanks of "x  " and the lone CR must survive, as only leading blanks and tabs go.
  for (const std::string_view code : {"", "x", "x  ", "\r"})
    for (const std::string_view indentation :
         {"", " ", "\t", "   ", "    ", "     ", "\t    ", "    \t ", "         "}) {
      const std::string line = std::string(indentation) + std::string(code);
      EXPECT_EQ(withoutLeadingBlanks(line), code) << '"' << line << '"';
    }
  // Three blanks are too few for a step of four, and the byte A0 is neither blank nor tab, so it
  // stays.
  EXPECT_EQ(withoutLeadingBlanks("   \xA0x"), "\xA0x");
}

}  // namespace
}  // namespace vb
