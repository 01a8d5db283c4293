/*
 * Checks both ways in which SetTopMost can fail: for an unloaded form it returns 0, while an error
 * raised by the display comes out as a vb::Error with a longer source. Each test makes its Desktop
 * before the form.
 */
#include "quendrilax/support/set_top_most.h"

#include <gtest/gtest.h>

#include "platform/automation/member_table.h"
#include "platform/forms/desktop.h"
#include "platform/forms/headless_display.h"

namespace quendrilax {
namespace {

TEST(SetTopMost, KeepsPlaceAndSizeAlsoWhenAlreadyTopMost) {
  forms::Desktop desktop;
  const auto form = std::make_shared<forms::Form>("frmSome");
  form->Show();
  form->Move(1500, 900, 6000, 4000);
  // The second round meets a form that is already top-most. Place and size are non-zero, so zeros
  // taken over from the SetWindowPos call would show.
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

// A display that fails when a shown window tells it of a change.
class FailingDisplay : public automation::Dispatch<FailingDisplay> {
 public:
  static const automation::MemberTable<FailingDisplay>& members() {
    // The other notices do nothing, which leaves WindowChanged as the one that raises.
    auto ignored = [](FailingDisplay&, automation::Args&) { return vb::Variant(); };
    static const automation::MemberTable<FailingDisplay> table{
        {"WindowShown", automation::CallKind::Method, ignored},
        {"WindowHidden", automation::CallKind::Method, ignored},
        {"WindowUnloaded", automation::CallKind::Method, ignored},
        {"WindowChanged", automation::CallKind::Method,
         [](FailingDisplay&, automation::Args&) -> vb::Variant { throw vb::Error(5, "D", "S"); }},
    };
    return table;
  }
};

TEST(SetTopMost, ReRaisesWithItsNameInTheSource) {
  forms::Desktop desktop(vb::Variant(std::make_shared<FailingDisplay>()));
  const auto form = std::make_shared<forms::Form>("frmSome");
  form->Show();
  try {
    SetTopMost(*form);
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.description(), "D");
    // One Reraising lies on the way, so "S" grows by one step, while number and description pass
    // unchanged.
    EXPECT_EQ(e.source(), "S..AddIn.SetTopMost");
  }
  form->Unload();
}

}  // namespace
}  // namespace quendrilax
