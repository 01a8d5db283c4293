/*
 * Shows the real About box on a headless display and reads back what the display recorded. The
 * tests follow its life from unloaded to shown, closed and shown again, and compare its layout
 * with sums worked out from the texts. The box is one object shared by the whole program, so each
 * test has to leave it unloaded.
 */
#include "quendrilax/ui/frm_about.h"

#include <gtest/gtest.h>

#include "platform/forms/desktop.h"
#include "platform/forms/headless_display.h"

namespace quendrilax {
namespace {

using forms::ControlState;

// The About box shown by itself on a headless display.
class AboutBoxTest : public ::testing::Test {
 protected:
  // Runs while display and desktop still exist, since fixture members are destroyed after
  // TearDown. Without it the next test would find the box already loaded.
  void TearDown() override { AboutBox().Unload(); }
  const forms::WindowState& window() const { return display->window("frmAbout"); }
  // The lookup is dereferenced unchecked, so the name must be that of an existing control, with
  // its index for an array element, as in "txt(0)".
  const ControlState& shown(std::string_view control) const { return *window().control(control); }

  std::shared_ptr<forms::HeadlessDisplay> display = std::make_shared<forms::HeadlessDisplay>();
  // Declared after display because it is initialised from it.
  forms::Desktop desktop{vb::Variant(display)};
};

TEST_F(AboutBoxTest, OnlyShowingLoadsTheBox) {
  bool pendingInputRan = false;
  // The posted input serves as a probe: it runs only when something lets pending events through,
  // which loading the box does.
  display->post([&] { pendingInputRan = true; });
  EXPECT_FALSE(AboutBox().loaded());
  AboutBox().Unload();
  EXPECT_FALSE(pendingInputRan);  // no Form_Load, which lets the pending events run
  AboutBox().Show();
  EXPECT_TRUE(AboutBox().loaded());
  EXPECT_TRUE(pendingInputRan);
}

TEST_F(AboutBoxTest, TheDesignProperties) {
  AboutBox().Show();
  // An empty control name addresses the window itself. The table keeps to properties that loading
  // leaves as designed; positions and sizes derived from the texts belong to the layout test.
  const std::tuple<std::string, std::string, vb::Variant> cases[] = {
      {"", "Caption", vb::Variant("Quendrilax Add-In")},
      {"", "BorderStyle", vb::Variant(vb::Integer{3})},  // fixed dialog
      {"", "ShowInTaskbar", vb::Variant::boolean(false)},
      {"", "FontName", vb::Variant("MS Sans Serif")},
      {"", "FontSize", vb::Variant(9.75)},
      {"pic", "Left", vb::Variant(120.0)},
      {"pic", "Top", vb::Variant(480.0)},
      {"pic", "Width", vb::Variant(480.0)},
      {"pic", "Height", vb::Variant(480.0)},
      {"pic", "BorderStyle", vb::Variant(vb::Integer{0})},
      {"pic", "AutoSize", vb::Variant::boolean(true)},
      {"txt(0)", "Left", vb::Variant(720.0)},
      {"txt(0)", "Top", vb::Variant(120.0)},
      {"txt(1)", "Left", vb::Variant(120.0)},
      {"txt(0)", "Alignment", vb::Variant(vb::Integer{0})},  // left
      {"txt(1)", "Alignment", vb::Variant(vb::Integer{2})},  // centred
      {"cmd", "Caption", vb::Variant("OK")},
      {"cmd", "Width", vb::Variant(1335.0)},
      {"cmd", "Height", vb::Variant(375.0)},
  };
  for (const auto& [control, property, value] : cases)
    EXPECT_EQ(display->get("frmAbout", control, property), value) << control << "." << property;
  for (std::string_view box : {"txt(0)", "txt(1)"}) {
    EXPECT_EQ(display->get("frmAbout", box, "BorderStyle"), vb::Variant(vb::Integer{0})) << box;
    EXPECT_EQ(display->get("frmAbout", box, "MultiLine"), vb::Variant::boolean(true)) << box;
    EXPECT_EQ(display->get("frmAbout", box, "Locked"), vb::Variant::boolean(true)) << box;
    EXPECT_EQ(display->get("frmAbout", box, "BackColor"), vb::Variant(forms::vbButtonFace)) << box;
  }
  // Picture and icon are compared with each other, so the test needs no copy of the image.
  EXPECT_EQ(display->get("frmAbout", "pic", "Picture"), display->get("frmAbout", "", "Icon"));
}

TEST_F(AboutBoxTest, TheLayoutFollowsTheTexts) {
  AboutBox().Show();
  // Must match the window's font, because the box measures its texts in it.
  const forms::Font font{"MS Sans Serif", 9.75f};
  const float noticeWidth = forms::TextWidth(font, MakersNotice());
  const float copyrightWidth = forms::TextWidth(font, CopyrightNotice());
  // Top margin, 22 lines of 240 each, and the margin again: 120 + 5280 + 120 = 5520.
  const float copyrightTop = 120 + 22 * 240 + 120;
  // The button's left edge is the client width, 720 + noticeWidth + 720, less the margin of 120
  // and its own width of 1335, which comes to noticeWidth - 15.
  const std::tuple<std::string, float, float, float, float> cases[] = {
      {"txt(0)", 720, 120, noticeWidth, 22 * 240},
      {"txt(1)", 120, copyrightTop, copyrightWidth, 2 * 240},
      {"cmd", 720 + noticeWidth + 720 - 120 - 1335, copyrightTop, 1335, 375},
  };
  for (const auto& [control, left, top, width, height] : cases) {
    EXPECT_EQ(shown(control).left, left) << control;
    EXPECT_EQ(shown(control).top, top) << control;
    EXPECT_EQ(shown(control).width, width) << control;
    EXPECT_EQ(shown(control).height, height) << control;
  }
  // A fixed dialog's frame is 90 wide and 375 high.
  EXPECT_EQ(window().width, 720 + noticeWidth + 720 + 90);
  // 5520 + 480 + 120 + 375 = 6495.
  EXPECT_EQ(window().height, copyrightTop + 2 * 240 + 120 + 375);
  EXPECT_TRUE(window().topMost);
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(AboutBoxTest, AFailureDuringLoadIsReportedAndSkipsTheRest) {
  // Input that fails while the box lets the pending events run, after its layout.
  display->post([] { throw vb::Error(5, "D", "S"); });
  // Show returns normally, because Form_Load catches the error and turns it into a message box.
  AboutBox().Show();
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_EQ(display->messageBoxes()[0].prompt, "Error: 5\rDescription: D\rSource: S\r\rFrom: frmAbout.Form_Load");
  // The button was already placed when the input failed, while the topmost step that follows was
  // skipped.
  EXPECT_EQ(shown("cmd").top, shown("txt(1)").top);
  EXPECT_FALSE(window().topMost);
}

// Closing makes the display forget the window, but the form object remains and loads afresh. Text
// and topmost state are checked again because both are set during the load.
TEST_F(AboutBoxTest, TheCloseBoxUnloadsAndTheNextShowLoadsAgain) {
  AboutBox().Show();
  ASSERT_TRUE(display->close("frmAbout"));
  EXPECT_FALSE(AboutBox().Visible());
  EXPECT_FALSE(display->knows("frmAbout"));
  AboutBox().Show();
  EXPECT_TRUE(window().shown);
  EXPECT_TRUE(window().topMost);
  EXPECT_EQ(shown("txt(0)").text, MakersNotice());
}

}  // namespace
}  // namespace quendrilax
