/*
 * Checks the text that drawWindows returns, in all but one test against the whole expected
 * picture, so a stray blank or a missing line end fails. Windows are described in whole cells by
 * window() and control(), whose lines are joined into one description and parsed by
 * forms::parseDescription into a WindowState. The draw() helper does that for a list of windows,
 * whose order is also their stacking order. Tests that need the names shown, or geometry no
 * description line gives, parse for themselves and call drawWindows directly.
 */
#include "platform/ide/display/window_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/forms/desktop.h"

namespace ide {
namespace {

// Geometry in whole cells, 90 by 195 twips.
std::string window(std::string_view name, int col, int row, int cols, int rows,
                   std::string_view extra = "shown=1 border=3") {
  // Whole multiples of 90 and 195 make the rounding in column() and row() land on the cell asked
  // for. The line end lets control lines be appended directly.
  return "window name=" + std::string(name) + " caption=\"" + std::string(name) +
         "\" left=" + std::to_string(col * 90) + " top=" + std::to_string(row * 195) +
         " width=" + std::to_string(cols * 90) + " height=" + std::to_string(rows * 195) + " " + std::string(extra) +
         "\n";
}

std::string control(std::string_view kind, std::string_view ref, int col, int row, int cols, int rows,
                    std::string_view extra = {}) {
  std::string name(ref), index;
  // A reference such as "cmd(12)" is split into name=cmd and index=12: the parenthesis is at 3 and
  // the size is 7, so 7 - 3 - 2 = 2 digits are taken. Without a parenthesis no index is written.
  if (const size_t open = ref.find('('); open != std::string_view::npos) {
    name = std::string(ref.substr(0, open));
    index = " index=" + std::string(ref.substr(open + 1, ref.size() - open - 2));
  }
  std::string flags(extra);
  // A control is visible and enabled unless extra mentions the flag itself, as "enabled=0" does.
  // Each added flag brings its own leading blank, which is why the return below puts a blank
  // before flags just when extra is not empty.
  for (const char* flag : {"visible", "enabled"})
    if (flags.find(flag) == std::string::npos) flags += std::string(" ") + flag + "=1";
  return "control kind=" + std::string(kind) + " name=" + name + index + " left=" + std::to_string(col * 90) +
         " top=" + std::to_string(row * 195) + " width=" + std::to_string(cols * 90) +
         " height=" + std::to_string(rows * 195) + (extra.empty() ? "" : " ") + flags + "\n";
}

std::string draw(const std::vector<std::string>& descriptions) {
  std::vector<forms::WindowState> windows;
  windows.reserve(descriptions.size());
  for (const std::string& d : descriptions) windows.push_back(forms::parseDescription(d));
  // The default ControlNames::Hidden applies, so the result is the bare picture without names or
  // legend.
  return drawWindows(windows);
}

// The pictures are drawn within the screen of a desktop of 1024 x 768 pixels.
class WindowPicture : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the desktop is in place before a test body
  // calls drawWindows, which cuts the picture to forms::screen().
  forms::Desktop desktop;
};

TEST_F(WindowPicture, DrawsTheFrameAndEveryKindOfControl) {
  // Each picture holds the client rows alone. In the first, "OK" in a button of 8 cells starts at
  // (8 - 2) / 2 = 3, giving "[  OK  ]", while "Save & Go" is cut to the 6 cells between its
  // brackets. In the bordered box of 10 cells 8 remain for text, so "abcdefghijk" breaks after "h"
  // and its rest falls below the third row.
  const struct {
    std::string name, controls, picture;
  } cases[] = {
      {"buttons: centred caption without access keys; disabled in parentheses",
       control("CommandButton", "cmd(0)", 1, 0, 8, 1, "text=\"&OK\"") +
           control("CommandButton", "cmd(1)", 10, 0, 8, 1, "enabled=0 text=\"Save && Go\""),
       "| [  OK  ] (Save &) |\n"},
      {"a text box: its first lines between bars, tabs every four columns, clipped",
       control("TextBox", "txt", 0, 0, 10, 2, "border=1 text=\"\\tab\\r\\nsecond line\\r\\nthird\""),
       "||    ab  |         |\n"
       "||second l|         |\n"},
      {"a list: every entry marked, the selected ones with x, as many as fit, and arrows on its right bar "
       "when it holds more",
       control("ListBox", "lst", 0, 0, 12, 2) +
           "item text=\"Module1\"\nitem selected=1 text=\"Customer\"\nitem text=\"frmMain\"\n",
       "||[ ] Module^       |\n"
       "||[x] Customv       |\n"},
      {"labels: one line a row, from CR, LF or CR LF, access keys dropped, broken at a blank",
       control("Label", "lbl", 1, 0, 12, 2, "text=\"&Status\\rWorking on Module1\""),
       "| Status            |\n"
       "| Working on        |\n"},
      {"a multi-line text box breaks its lines at blanks, a word wider than the box within it",
       control("TextBox", "txt", 0, 0, 10, 3, "border=1 wrap=1 text=\"one two three\\r\\nabcdefghijk\""),
       "||one two |         |\n"
       "||three   |         |\n"
       "||abcdefgh|         |\n"},
      {"a text box without a border takes its whole width: a line that fits exactly is not broken",
       control("TextBox", "txt", 0, 0, 10, 2, "wrap=1 text=\"0123456789\\r\\none two three\""),
       "|0123456789         |\n"
       "|one two            |\n"},
      {"labels and text boxes: centred and right-aligned lines; a label's border as bars",
       control("Label", "lbl(0)", 0, 0, 19, 1, "border=1 align=2 text=\"Ready\"") +
           control("TextBox", "txt", 0, 1, 19, 2, "align=1 text=\"right\\r\\nat the edge\""),
       "||      Ready      ||\n"
       "|              right|\n"
       "|        at the edge|\n"},
      {"a hidden picture box hides what it holds; a label lies below a picture box",
       control("Label", "lbl", 0, 0, 19, 1, "text=\"covered covered\"") + control("PictureBox", "pic(0)", 8, 0, 11, 2) +
           "control kind=CommandButton name=cmd container=pic(0) left=0 top=0 width=540 height=195 visible=1 enabled=1 "
           "text=\"In\"\n" +
           control("PictureBox", "pic(1)", 0, 1, 6, 1, "visible=0") +
           "control kind=Label name=hid container=pic(1) left=0 top=0 width=540 height=195 visible=1 text=\"hidden\"\n",
       "|covered [ In ]     |\n"
       "|                   |\n"},
  };
  // A window of 21 by N cells: its client area of 19 columns lies inside the frame.
  for (const auto& c : cases) {
    // The window's height follows from the expected picture: its line ends count the client rows,
    // and the frame adds one row above and one below.
    const int clientRows = static_cast<int>(std::count(c.picture.begin(), c.picture.end(), '\n'));
    const std::string expected = "+- W ------------[x]+\n" + c.picture + "+-------------------+\n";
    EXPECT_EQ(draw({window("W", 0, 0, 21, clientRows + 2) + c.controls}), expected) << c.name;
  }
}

TEST_F(WindowPicture, DrawsTheShownWindowsAtTheirPlacesTheLaterOnTop) {
  const std::string below = window("Below", 2, 1, 12, 4) + control("Label", "lbl", 0, 0, 10, 1, "text=\"Grüße, £5\"");
  // Top spans columns 10 to 17 and Below columns 2 to 13, so Top's cells begin 8 characters into
  // the picture's lines. Its blank cells cover too: they erase the end of Below's bottom edge, and
  // the last row, Top's alone, is trimmed to an empty line.
  const std::string above =
      window("Top", 10, 3, 8, 3, "shown=1 border=0") + control("CommandButton", "cmd", 0, 0, 8, 1, "text=\"Go\"");
  // Larger than the others and at the screen's corner, it would move the picture's start if a
  // window that is not shown counted towards the area.
  const std::string hidden = window("Hidden", 0, 0, 30, 10, "shown=0 border=3");
  // The picture starts at Below's corner; Top, without a frame, covers Below's right part.
  EXPECT_EQ(draw({hidden, below, above}),
            "+- Belo-[x]+\n"
            "|Grüße, £5 |\n"
            "|       [  Go  ]\n"
            "+-------\n"
            "\n");
  // With no shown window the area keeps its inverted starting bounds, which count as empty, so not
  // even a line end is returned.
  EXPECT_EQ(draw({hidden}), "");
  EXPECT_EQ(draw({}), "");
}

// Names go where a control shows blank cells of its own, apart from its text, and never over
// what the picture shows; a control without such room is named in the legend below.
TEST_F(WindowPicture, NamesEachControlWhereItHasRoomAndTheOthersInALegend) {
  // "some text" fills cells 0 to 8 and cell 9 must stay blank, so "{txt(0)}" starts at 10. The
  // button's cut caption leaves no blank cell, and "{lbl(6)}" needs 8 cells where the label has 6;
  // both go to the legend, which quotes the caption uncut.
  const std::string w = window("W", 0, 0, 31, 4) + control("TextBox", "txt(0)", 0, 0, 20, 1, "text=\"some text\"") +
                        control("CommandButton", "cmd(2)", 20, 0, 9, 1, "text=\"&Quendrilax\"") +
                        control("PictureBox", "pic", 0, 1, 29, 1) +
                        "control kind=Label name=lbl index=6 container=pic left=540 top=0 width=540 height=195 "
                        "visible=1 text=\"Ready\"\n";
  std::vector<forms::WindowState> windows{forms::parseDescription(w)};
  EXPECT_EQ(drawWindows(windows, ControlNames::Shown),
            "+- W ----------------------[x]+\n"
            "|some text {txt(0)}  [Quendri]|\n"
            "|{pic} Ready                  |\n"
            "+-----------------------------+\n"
            "\n"
            "W, named here for want of room:\n"
            "  {cmd(2)}  button \"Quendrilax\"\n"
            "  {lbl(6)}  label \"Ready\"\n");
}

// The screen is 1024 x 768 pixels: 171 columns of 90 twips, 59 rows of 195 twips.
TEST_F(WindowPicture, WhatLiesOffTheScreenIsNotDrawn) {
  // At 15 twips a pixel, 1024 pixels are 170.67 columns, rounded to 171. From column 166 and row
  // 57 that leaves 5 columns and 2 rows of the window.
  EXPECT_EQ(draw({window("Edge", 166, 57, 10, 4)}),
            "+- Ed\n"
            "|\n");
  // The position is held at 1 << 20 cells, still far right of column 171, so the area cut to the
  // screen is empty.
  EXPECT_EQ(draw({window("Far", 20'000'000, 0, 10, 3)}), "");
  // Far shows no cell but still counts towards the area: its 3 rows against Near's 2 add the blank
  // last line.
  EXPECT_EQ(draw({window("Near", 0, 0, 3, 2), window("Far", 20'000'000, 0, 10, 3)}),
            "+-+\n"
            "+-+\n"
            "\n");
  // The left edge is held at the bound while the right edge comes out at column 4, so the window's
  // last four columns remain.
  EXPECT_EQ(draw({window("Left", -10'000'000, 0, 10'000'004, 3)}),
            "[x]+\n"
            "   |\n"
            "---+\n");
  // A list box far taller than its window: only its visible rows cost anything.
  EXPECT_EQ(draw({window("W", 0, 0, 6, 3) + control("ListBox", "lst", 0, 0, 4, 10'000'000)}),
            "+-[x]+\n"
            "||  ||\n"
            "+----+\n");

  // Geometry that is no number: a window of one column as tall as the screen.
  forms::WindowState odd = forms::parseDescription(window("Odd", 0, 0, 6, 3));
  // NaN passes through std::max in outerCells, as a comparison with it is false, and cellOf turns
  // it into 0. Left and right are then both 0, and cellsOf widens that to one column.
  odd.left = odd.width = std::numeric_limits<float>::quiet_NaN();
  // Infinity is clamped to the far bound and then cut at the screen's 59 rows, so the bottom edge
  // is not drawn.
  odd.height = std::numeric_limits<float>::infinity();
  const std::string picture = drawWindows({odd});
  EXPECT_EQ(picture.substr(0, 4), "+\n|\n");
  EXPECT_EQ(std::count(picture.begin(), picture.end(), '\n'), 59);
}

}  // namespace
}  // namespace ide
