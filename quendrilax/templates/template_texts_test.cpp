/*
 * Pins the default templates and the legend down to the character, so that an accidental change to
 * a literal shows up. Sizes and line counts come first, then full comparisons with texts assembled
 * in another way, line by line. The remaining tests cover the holder's independence from the
 * defaults and the legend's different line separator.
 */
#include "quendrilax/templates/template_texts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/strings.h"

namespace quendrilax {
namespace {

// Counts CR LF pairs, stepping over both characters after each hit. Text after the last pair is
// not counted: "a\r\nb" gives 1.
int lineCount(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
  return n;
}

// The character counts include the line ends: the module header has 39 visible characters, and its
// CR LF makes 41. A deliberate edit to a default text needs new numbers here as well as in the
// full comparison.
TEST(Templates, DefaultsHaveTheirSizesAndEndInLineEnds) {
  const struct {
    int index;
    int32_t characters;
    int lines;
  } cases[] = {
      {Templates::Module, 41, 1},
      {Templates::Header, 105, 5},
      {Templates::Footer, 254, 9},
      {Templates::ErrorHandler, 610, 17},
  };
  for (const auto& c : cases) {
    const std::string& text = Templates::defaultText(c.index);
    EXPECT_EQ(vb::Len(text), c.characters) << c.index;
    EXPECT_EQ(lineCount(text), c.lines) << c.index;
    EXPECT_TRUE(text.ends_with("\r\n")) << c.index;
    // As many CRs as CR LF pairs means that no CR stands without its LF.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), c.lines) << "no lone CR in " << c.index;
  }
}

// Line by line: indentation, then the text; every line ends in CR LF.
std::string crlfLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Indentation is spelled out by name because a tab and a run of blanks look alike in a literal.
// The header is indented with tabs, the other templates with blanks.
const std::string Tab = "\t", Four(4, ' '), Twelve(12, ' ');
// Written in one piece here, while the template splits this line over two literals, so a blank
// lost or doubled at the seam would be noticed.
const std::string kShowErrorDeclaration =
    "Public Sub ShowError(ByVal sUserMsg As String, ByVal sSourceModule As String, ByVal sSourceProcedure As String)";

// An item of just Four stands for a line with four blanks and "" for a truly empty one; the error
// routine contains both, and they must not be swapped.
TEST(Templates, DefaultTextsCharacterForCharacter) {
  EXPECT_EQ(Templates::defaultText(Templates::Module), crlfLines({"Private Const msMODULE As String = \"%o\""}));
  EXPECT_EQ(Templates::defaultText(Templates::Header),
            crlfLines({Tab + "' Author:  Some Programmer - %d", Tab + "'", Tab + "CONST sPROCEDURE As String = \"%n\"",
                       "", Tab + "On Error Goto ErrorHandler"}));
  EXPECT_EQ(Templates::defaultText(Templates::Footer),
            crlfLines({"", Four + "Exit %t", "ErrorHandler:", Four + "%fShowError \"\", msMODULE, sPROCEDURE%f",
                       Four + "%mErr.Raise Number:=Err.Number, _",
                       Twelve + "Source:=Err.Source & \"..\" & msMODULE & \".\" & sPROCEDURE, _",
                       Twelve + "Description:=Err.Description%m", Four + "Exit %t", Four + "Resume"}));
  EXPECT_EQ(Templates::defaultText(Templates::ErrorHandler),
            crlfLines({kShowErrorDeclaration, Four + "'", Four + "Dim sMSG    As String", Four,
                       Four + "If Screen.MousePointer <> vbDefault Then Screen.MousePointer = vbDefault", Four,
                       Four + "If sUserMsg <> \"\" Then sMSG = \"Message: \" & sUserMsg & vbCr", Four,
                       Four + "MsgBox \"Error: \" & Err.Number & vbCr & _",
                       Twelve + "\"Description: \" & Err.Description & vbCr & _",
                       Twelve + "\"Source: \" & Err.Source & vbCr & vbCr & _", Twelve + "sMSG & _",
                       Twelve + "\"From: \" & sSourceModule & \".\" & sSourceProcedure _",
                       Twelve + ", vbExclamation, \"Error\"", "", Four + "'", "End Sub"}));
}

// Writing through txt changes that holder alone. The index 1 and the constant Footer name the same
// slot, and a holder created after the edit still starts with the default.
TEST(Templates, HolderStartsWithTheDefaultsAndIsEditedInPlace) {
  Templates templates;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(templates.txt(i), Templates::defaultText(i));
  templates.txt(Templates::Footer) = "edited";
  EXPECT_EQ(templates.txt(1), "edited");
  EXPECT_EQ(Templates().txt(1), Templates::defaultText(Templates::Footer));
}

// Eleven lines need ten separators, so ten CRs also prove that none follows the last line.
TEST(Templates, LegendIsElevenLinesJoinedByCarriageReturns) {
  const std::string& legend = LegendText();
  EXPECT_EQ(std::count(legend.begin(), legend.end(), '\r'), 10);
  EXPECT_EQ(legend.find('\n'), std::string::npos);
  EXPECT_TRUE(
      legend.starts_with("Legend:\r%d = Date (mmmm, yyyy).\r%n = Procedure Name.\r%o = Module Name.\r"
                         "%t = Prodedure Type.\r"));
  // Two CRs in a row are the empty line before the closing remark.
  EXPECT_NE(legend.find("procs.\r\rA comment"), std::string::npos);
  EXPECT_TRUE(legend.ends_with("These are used \rto indicate the insertion has already taken place."));
  // The whole text is compared last; the partial checks above narrow down where a difference lies.
  EXPECT_EQ(legend,
            "Legend:\r"
            "%d = Date (mmmm, yyyy).\r"
            "%n = Procedure Name.\r"
            "%o = Module Name.\r"
            "%t = Prodedure Type.\r"
            "%f = code between pairs is deleted for non-event procs.\r"
            "%m = code between pairs is deleted for event procs.\r"
            "\r"
            "A comment will be added to the beginning of the\r"
            "header and the end of the Footer.  These are used \r"
            "to indicate the insertion has already taken place.");
}

}  // namespace
}  // namespace quendrilax
