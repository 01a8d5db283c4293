/*
 * Checks on a headless display that SetTopMost raises a form without moving or resizing it, and
 * what it returns once the form is unloaded.
 */
#include "support/set_top_most.h"

#include <gtest/gtest.h>

#include "platform/forms/display.h"
#include "platform/forms/headless_display.h"

namespace quendrilax {
namespace {

TEST(SetTopMost, KeepsPlaceAndSizeAlsoWhenAlreadyTopMost) {
  forms::setDisplay(vb::Variant(std::make_shared<forms::HeadlessDisplay>()));
  const auto form = std::make_shared<forms::Form>("frmSome");
  form->Show();
  form->Move(1500, 900, 6000, 4000);
  // The second pass calls it on a form that is already topmost.
  for (int call = 0; call < 2; ++call) {
    EXPECT_NE(SetTopMost(*form), 0);
    EXPECT_TRUE(form->topMost());
    EXPECT_EQ(form->Left(), 1500);
    EXPECT_EQ(form->Top(), 900);
    EXPECT_EQ(form->Width(), 6000);
    EXPECT_EQ(form->Height(), 4000);
  }
  form->Unload();
  EXPECT_EQ(SetTopMost(*form), 0);  // a failing call is a return code, not an error
}

}  // namespace
}  // namespace quendrilax
