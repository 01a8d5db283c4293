/*
 * Pins the default templates, the editable holder and the legend to their exact wording. The two
 * shorter defaults are compared whole, the two longer ones by size, opening and closing. Sizes and
 * text are checked apart, so a changed default usually needs both its table row and its literal
 * updated.
 */
#include "templates/template_store.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/strings.h"

namespace quendrilax {
namespace {

// Counts CRLF pairs, stepping past both characters of each: "a\r\n\r\nb" gives 2, from finds at 1
// and 3. Text after the last pair is not counted.
int lineCount(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
  return n;
}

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
    // Each pair holds one CR, so equal counts mean that no CR stands without its LF.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), c.lines) << "no lone CR in " << c.index;
  }
}

TEST(Templates, DefaultTextsCharacterForCharacter) {
  EXPECT_EQ(Templates::defaultText(Templates::Module), "Private Const msMODULE As String = \"%o\"\r\n");
  EXPECT_EQ(Templates::defaultText(Templates::Header),
            "\t' Author:  Some Programmer - %d\r\n\t'\r\n\tCONST sPROCEDURE As String = \"%n\"\r\n\r\n"
            "\tOn Error Goto ErrorHandler\r\n");
  const std::string& footer = Templates::defaultText(Templates::Footer);
  EXPECT_TRUE(footer.starts_with("\r\n    Exit %t\r\nErrorHandler:\r\n    %fShowError \"\", msMODULE, sPROCEDURE%f\r\n"));
  EXPECT_TRUE(footer.ends_with("            Description:=Err.Description%m\r\n    Exit %t\r\n    Resume\r\n"));
  const std::string& routine = Templates::defaultText(Templates::ErrorHandler);
  EXPECT_TRUE(routine.starts_with("Public Sub ShowError(ByVal sUserMsg As String, ByVal sSourceModule As String, "
                                  "ByVal sSourceProcedure As String)\r\n    '\r\n    Dim sMSG    As String\r\n    \r\n"));
  EXPECT_TRUE(routine.ends_with("            , vbExclamation, \"Error\"\r\n\r\n    '\r\nEnd Sub\r\n"));
}

TEST(Templates, HolderStartsWithTheDefaultsAndIsEditedInPlace) {
  Templates templates;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(templates.txt(i), Templates::defaultText(i));
  templates.txt(Templates::Footer) = "edited";
  // Reads by plain number what was written through Footer, which ties that name to index 1.
  EXPECT_EQ(templates.txt(1), "edited");
  // A second holder still has the default, so the edit stayed in the first one's own copy.
  EXPECT_EQ(Templates().txt(1), Templates::defaultText(Templates::Footer));
}

TEST(Templates, LegendIsElevenLinesJoinedByCarriageReturns) {
  const std::string& legend = LegendText();
  EXPECT_EQ(std::count(legend.begin(), legend.end(), '\r'), 10);
  EXPECT_EQ(legend.find('\n'), std::string::npos);
  EXPECT_TRUE(legend.starts_with("Legend:\r%d = Date (mmmm, yyyy).\r%n = Procedure Name.\r%o = Module Name.\r"
                                 "%t = Prodedure Type.\r"));
  // Two CRs in a row are an empty line, which counts as one of the eleven.
  EXPECT_NE(legend.find("procs.\r\rA comment"), std::string::npos);
  EXPECT_TRUE(legend.ends_with("These are used \rto indicate the insertion has already taken place."));
}

}  // namespace
}  // namespace quendrilax
