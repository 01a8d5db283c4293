/*
 * Runs the report box and the two error kinds against a headless display, whose list of message
 * boxes the tests read. SetUp fills vb::Err() so that ShowError has something to report without a
 * raise; the tests of Reporting and Reraising raise errors of their own.
 */
#include "quendrilax/support/show_error.h"

#include <gtest/gtest.h>

#include "platform/forms/desktop.h"
#include "platform/forms/headless_display.h"
#include "platform/forms/screen.h"
#include "platform/runtime/error.h"
#include "quendrilax/support/error_kinds.h"

namespace quendrilax {
namespace {

class ShowErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { vb::Err() = vb::Error(5, "D", "S"); }
  // Must stay declared before desktop, which is built from it: members are initialised in the
  // order of declaration.
  std::shared_ptr<forms::HeadlessDisplay> display = std::make_shared<forms::HeadlessDisplay>();
  forms::Desktop desktop{vb::Variant(display)};
};

TEST_F(ShowErrorTest, FiveLinesJoinedByCarriageReturns) {
  ShowError("", "frmAddIn", "cmd_Click");
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  const forms::ShownMessageBox& box = display->messageBoxes()[0];
  // The two CRs in a row make the empty fourth line that sets the error apart from its place.
  EXPECT_EQ(box.prompt, "Error: 5\rDescription: D\rSource: S\r\rFrom: frmAddIn.cmd_Click");
  EXPECT_EQ(box.style, 48);
  EXPECT_EQ(box.title, "Error");
}

TEST_F(ShowErrorTest, UserMessageStandsBeforeTheFromLine) {
  vb::Err() = vb::Error(-2147221504, "Automation error", "VBIDE..frmAddIn.DoIt");
  EXPECT_EQ(ErrorReportText("M", "Connect", "MenuHandler_Click"),
            "Error: -2147221504\rDescription: Automation error\rSource: VBIDE..frmAddIn.DoIt\r\r"
            "Message: M\rFrom: Connect.MenuHandler_Click");
}

TEST_F(ShowErrorTest, PointerIsResetOnlyWhenNotTheDefault) {
  // The pointer is at its default here, so the first call must leave the count alone.
  const int before = forms::screen().pointerChanges();
  ShowError("", "frmAddIn", "Form_Load");
  EXPECT_EQ(forms::screen().pointerChanges(), before);

  forms::screen().setMousePointer(forms::vbHourglass);
  ShowError("", "frmAddIn", "Form_Load");
  EXPECT_EQ(forms::screen().MousePointer(), forms::vbDefault);
  // The two changes are the hourglass set by the test and the single reset by ShowError.
  EXPECT_EQ(forms::screen().pointerChanges(), before + 2);
}

TEST_F(ShowErrorTest, ReportingShowsTheTrappedErrorAndSkipsTheRest) {
  bool rest = false;
  const bool ran = Reporting("frmAddIn", "cmd_Click", [&] {
    // SetUp left error 5 in vb::Err(); the 6 in the box proves that the trapped error has replaced
    // it. The description "Overflow" comes from the number alone.
    vb::raise(6, "Quendrilax");
    rest = true;
  });
  EXPECT_FALSE(ran);
  EXPECT_FALSE(rest);
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_EQ(display->messageBoxes()[0].prompt,
            "Error: 6\rDescription: Overflow\rSource: Quendrilax\r\rFrom: frmAddIn.cmd_Click");
}

TEST_F(ShowErrorTest, ReraisingExtendsTheSourcePath) {
  try {
    // The inner call appends its name first, so the source reads from the place of the raise
    // outwards.
    Reraising("frmAddIn", "DoIt", [] { Reraising("frmAddIn", "FindUm", [] { vb::raise(9, "VBIDE"); }); });
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 9);
    EXPECT_EQ(e.source(), "VBIDE..frmAddIn.FindUm..frmAddIn.DoIt");
  }
}

}  // namespace
}  // namespace quendrilax
