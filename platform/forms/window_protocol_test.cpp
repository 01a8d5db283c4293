/*
 * Checks the window text format from both ends: a whole description and a set of changes are
 * written, parsed back and compared, and damaged texts must raise error 5 with a message that
 * names the place. The tests share one sample window, built anew at each call, so a test may alter
 * its copy freely. The change tests also put the parsed changes onto a held window and compare the
 * result field by field.
 */
#include "platform/forms/window_protocol.h"

#include <gtest/gtest.h>

#include "platform/runtime/error.h"

namespace forms {
namespace {

// The values are picked to strain the format: a fractional and a negative position, a control
// without an index beside one with index 0 (which must not read back as no index), and texts
// holding quotes, tabs and line ends.
WindowState sample() {
  WindowState w;
  w.name = "frmAddIn";
  w.caption = "Quendrilax  Version 1.0.15";
  w.left = 5482.5f;
  w.top = -12;
  w.width = 4215;
  w.height = 1320;
  w.scaleWidth = 4095;
  w.scaleHeight = 975;
  w.borderStyle = 5;
  w.shown = true;
  w.topMost = true;
  ControlState button;
  button.kind = "CommandButton";
  button.name = "cmd";
  button.index = 2;
  button.container = "pic(0)";
  button.left = 120;
  button.top = 120;
  button.width = 1215;
  button.height = 375;
  button.text = "&Quendrilax";
  ControlState list;
  list.kind = "ListBox";
  list.name = "lst";
  list.enabled = false;
  list.toolTip = "quote \" backslash \\ tab \t";
  // A blank and an equals sign inside a text must not be taken for field separators, and an entry
  // with empty text still counts as an entry.
  list.items = {{"Module1", true}, {"a b=c", false}, {"", true}};
  ControlState text;
  text.kind = "TextBox";
  text.name = "txt";
  text.index = 0;
  text.visible = false;
  text.text = "\tline 1\r\n\"two\"\r\n";
  text.bordered = true;
  text.alignment = 2;
  w.controls = {button, list, text};
  return w;
}

TEST(WindowProtocol, DescriptionRoundTrips) {
  const WindowState w = sample();
  EXPECT_EQ(parseDescription(describe(w)), w);
  EXPECT_EQ(parseDescription(describe(WindowState{})), WindowState{});
}

TEST(WindowProtocol, DescriptionIsOneLinePerItem) {
  const std::string text = describe(sample());
  // The text box holds two line feeds of its own; written unescaped they would bring the count
  // from 7 to 9.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 3 + 3);
  // The match runs to the line feed after tooltip, which shows that wrap, border and align are
  // left out for a button that has none of them set.
  EXPECT_NE(text.find("control kind=CommandButton name=cmd index=2 container=pic(0) left=120 top=120 width=1215 "
                      "height=375 visible=1 enabled=1 text=\"&Quendrilax\" tooltip=\"\"\n"),
            std::string::npos);
  EXPECT_NE(text.find("item selected=1 text=\"Module1\"\n"), std::string::npos);
}

TEST(WindowProtocol, UnknownFieldsAreSkipped) {
  // The unknown value contains a blank, so it has to be skipped as a whole quoted string;
  // otherwise its second half would be read as a field without '='.
  const WindowState w = parseDescription("window name=frm later=\"x y\" shown=1\ncontrol kind=Label name=l future=3\n");
  EXPECT_EQ(w.name, "frm");
  EXPECT_TRUE(w.shown);
  ASSERT_EQ(w.controls.size(), 1u);
  EXPECT_EQ(w.controls[0].reference(), "l");
}

TEST(WindowProtocol, ControlsByReference) {
  const WindowState w = sample();
  EXPECT_EQ(w.control("cmd(2)")->text, "&Quendrilax");
  EXPECT_EQ(w.control("lst")->items.size(), 3u);
  EXPECT_EQ(w.control("cmd"), nullptr);
}

TEST(WindowProtocol, BadDescriptionsNameTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "line 0: no window line"},
      {"control kind=Label name=l\n", "line 1: a control before the window line"},
      {"window name=a\nitem text=\"x\"\n", "line 2: a list entry before any control"},
      {"window name=a\nwindow name=b\n", "line 2: a second window line"},
      {"window name=a caption=\"open\n", "line 1: unterminated string"},
      {"window name=a left=ten\n", "line 1: left is not a number"},
      {"window name\n", "line 1: field without '='"},
      {"window caption=\"a\"b\n", "line 1: no blank after the value of caption"},
      {"windows name=a\n", "line 1: unknown item \"windows\""},
  };
  for (const auto& [text, why] : cases) {
    try {
      parseDescription(text);
      ADD_FAILURE() << text;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 5);
      EXPECT_NE(e.description().find(why), std::string::npos) << e.description();
    }
  }
}

WindowChanges sampleChanges() {
  WindowChanges changes{sample(), {}};
  // The controls are emptied because the changes carry only the window's own fields; left in, they
  // would make the round-trip comparison fail.
  changes.window.controls.clear();
  changes.window.caption = "Changed";
  changes.controls.push_back({*sample().control("cmd(2)"), {}, {}});
  changes.controls.back().control.text = "&Stop";
  ControlState list = *sample().control("lst");
  list.items.clear();
  // The list held has three entries: index 1 replaces one and index 3 lies just past the old end,
  // so it is added, giving the count of 4.
  changes.controls.push_back({list, 4, {{1, {"Form1", true}}, {3, {"Class \"1\"", false}}}});
  return changes;
}

TEST(WindowProtocol, ChangesRoundTripAndApplyToTheWindowHeld) {
  const WindowChanges changes = sampleChanges();
  const std::string text = describeChanges(changes);
  EXPECT_TRUE(areChanges(text));
  EXPECT_FALSE(areChanges(describe(sample())));
  EXPECT_EQ(parseChanges(text), changes);
  EXPECT_NE(text.find(" count=4\nitem index=1 selected=1 text=\"Form1\"\n"), std::string::npos) << text;

  WindowState held = sample();
  takeNotice(held, text);
  WindowState expected = sample();
  expected.caption = "Changed";
  expected.controls[0].text = "&Stop";
  expected.controls[1].items = {{"Module1", true}, {"Form1", true}, {"", true}, {"Class \"1\"", false}};
  EXPECT_EQ(held, expected);

  // A list shrinks to its count; a control the display does not hold yet is added.
  WindowChanges fewer{expected, {}};
  fewer.window.controls.clear();
  ControlState label;
  label.kind = "Label";
  label.name = "lbl";
  label.index = 6;
  // A count of 1 without entries cuts the four held entries down to the first; the label has no
  // count because it is not a list.
  fewer.controls = {{*sample().control("lst"), 1, {}}, {label, {}, {}}};
  fewer.controls[0].control.items.clear();
  applyChanges(held, fewer);
  EXPECT_EQ(held.control("lst")->items, (std::vector<ListItemState>{{"Module1", true}}));
  ASSERT_NE(held.control("lbl(6)"), nullptr);
  EXPECT_EQ(held.controls.size(), 4u);
}

TEST(WindowProtocol, BadChangesNameTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"changes name=a\ncontrol kind=Label name=l\nitem index=0 text=\"x\"\n",
       "line 3: a list entry before any list's count"},
      {"changes name=a\ncontrol kind=ListBox name=l count=-1\n", "line 2: count is not a count"},
      {"changes name=a\ncontrol kind=ListBox name=l count=1\nitem text=\"x\"\n", "line 3: index is not a count"},
      {"changes name=a\nwindow name=a\n", "line 2: unknown item \"window\""},
      {"changes name=a\ncontrol kind=ListBox name=lst count=1\nitem index=1\n", "entry 1 of lst, which holds 1"},
  };
  for (const auto& [text, why] : cases) {
    // The last case parses without error and fails only when applied: with a count of 1 the sole
    // valid index is 0.
    WindowState held = sample();
    try {
      takeNotice(held, text);
      ADD_FAILURE() << text;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 5);
      EXPECT_NE(e.description().find(why), std::string::npos) << e.description();
    }
  }
}

}  // namespace
}  // namespace forms
