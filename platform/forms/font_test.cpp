/*
 * Checks text measuring, line splitting, caption marks and window frames against fixed values,
 * with sizes in twips.
 */
#include "platform/forms/font.h"

#include <gtest/gtest.h>

#include "platform/forms/border_style.h"

namespace forms {
namespace {

const Font Small{"MS Sans Serif", 8.25f};
const Font Large{"MS Sans Serif", 9.75f};

TEST(FontMetrics, TextSizesInTwips) {
  struct Case {
    Font font;
    std::string text;
    float width, height;
  };
  // "Usage:" in the small face is 8 + 5 + 6 + 6 + 6 + 3 = 34 pixels, times 15 is 510 twips; one
  // line of 13 pixels is 195. Size 10 lies 0.25 from the 9.75 face and 1.75 from the 8.25 one, so
  // it measures as Large.
  const Case cases[] = {
      {Small, "Usage:", 510, 195},  // the sizes a self-sizing label of these captions has
      {Small, "Legend:", 585, 195},
      {Small, "", 0, 195},  // an empty text is one line
      {Small, "ab\rabc", 17 * 15, 2 * 195},
      {Small, "abc\r\nab", 17 * 15, 2 * 195},  // CR LF is one line end
      {Small, "a\n\nb", 6 * 15, 3 * 195},
      {Small, "a\r\n", 6 * 15, 2 * 195},
      {Small, "\xC3\xA9t\xC3\xA9", (6 + 3 + 6) * 15, 195},  // each character once, whatever its bytes
      {Large, "Usage:", 630, 240},
      {Font{"Arial", 10}, "Usage:", 630, 240},  // measured with the nearest face
  };
  for (const Case& c : cases) {
    // Exact comparison of floats works here because the sizes are whole pixels times 15.
    EXPECT_EQ(TextWidth(c.font, c.text), c.width) << c.text;
    EXPECT_EQ(TextHeight(c.font, c.text), c.height) << c.text;
  }
}

TEST(FontMetrics, ShownLinesKeepTheEmptyLineAfterAFinalLineEnd) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(shownLines(""), Lines{""});
  EXPECT_EQ(shownLines("a"), Lines{"a"});
  EXPECT_EQ(shownLines("a\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(shownLines("a\rb\nc"), (Lines{"a", "b", "c"}));
  // LF followed by CR is no pair: each ends a line of its own, and the final one adds the third
  // empty line.
  EXPECT_EQ(shownLines("\n\r"), (Lines{"", "", ""}));
}

TEST(FontMetrics, CaptionsDropTheirAccessKeyMarks) {
  // An ampersand with nothing after it marks no letter, so it stays.
  const std::pair<std::string, std::string> cases[] = {
      {"&Quendrilax", "Quendrilax"}, {"Hea&ders && Footers", "Headers & Footers"},
      {"<< &Options", "<< Options"}, {"no marks", "no marks"},
      {"trailing &", "trailing &"},
  };
  for (const auto& [caption, shown] : cases) EXPECT_EQ(displayedCaption(caption), shown);
}

TEST(BorderStyles, FramesAndWhatTheUserMayDoWithThem) {
  struct Case {
    BorderStyle style;
    float width, height;
    bool sizable, closeBox;
  };
  // Height less width is 285 twips for the ordinary framed styles and 225 for the two tool
  // windows.
  const Case cases[] = {
      {BorderStyle::None, 0, 0, false, false},
      {BorderStyle::FixedSingle, 90, 375, false, true},
      {BorderStyle::Sizable, 120, 405, true, true},
      {BorderStyle::FixedDialog, 90, 375, false, true},
      {BorderStyle::FixedToolWindow, 90, 315, false, true},
      {BorderStyle::SizableToolWindow, 120, 345, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frameSize(c.style).width, c.width);
    EXPECT_EQ(frameSize(c.style).height, c.height);
    EXPECT_EQ(isSizable(c.style), c.sizable);
    EXPECT_EQ(hasCloseBox(c.style), c.closeBox);
  }
}

}  // namespace
}  // namespace forms
