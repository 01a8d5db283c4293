/*
 * Checks PasteErrorHandler on fake modules: what is inserted, which message the user gets, and how
 * a host error is passed on.
 */
#include "quendrilax/processing/module_processing.h"

#include "quendrilax/processing/processing_fixture.h"

namespace quendrilax {
namespace {

class PasteErrorHandlerTest : public ProcessingTest {};

TEST_F(PasteErrorHandlerTest, NoActiveCodeWindow) {
  // The project has a module, but no pane shows it, so it must stay untouched.
  const auto module1 = add("Module1", {"x"});
  PasteErrorHandler(window);
  EXPECT_EQ(feedback, Lines{"No active code window."});
  EXPECT_EQ(module1->module->lines(), Lines{"x"});
}

TEST_F(PasteErrorHandlerTest, TheRoutineIsAppendedEveryTime) {
  Lines twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back("' line " + std::to_string(i));
  const auto module1 = open("Module1", twenty);

  PasteErrorHandler(window);
  Lines lines = module1->module->lines();
  // The 20 lines are followed by a routine of 17; a second paste adds 17 more, 54 in all, with its
  // first line at index 37.
  ASSERT_EQ(lines.size(), 37u);
  EXPECT_EQ(lines[20],
            "Public Sub ShowError(ByVal sUserMsg As String, ByVal sSourceModule As String, "
            "ByVal sSourceProcedure As String)");
  EXPECT_EQ(lines.back(), "End Sub");
  EXPECT_EQ(feedback, Lines{"Error Handler Inserted."});

  PasteErrorHandler(window);
  lines = module1->module->lines();
  ASSERT_EQ(lines.size(), 54u);
  EXPECT_EQ(lines[37], lines[20]);
}

TEST_F(PasteErrorHandlerTest, TheTextGoesInUnexpandedAndTrimmed) {
  templates.txt(Templates::ErrorHandler) = "\r\n' %o %n\r\n \t\r\n";
  const auto module1 = open("Module1", {"x"});
  PasteErrorHandler(window);
  // The leading line break survives as an empty line, the trailing blanks and breaks go, and the %
  // marks are inserted as they stand.
  EXPECT_EQ(module1->module->lines(), (Lines{"x", "", "' %o %n"}));
}

TEST_F(PasteErrorHandlerTest, AHostErrorTravelsUp) {
  // The pane itself is not Nothing, so the early return is passed and the missing module raises
  // 91.
  vbe->activePane = vb::Variant(std::make_shared<host::fake::CodePane>(nullptr));
  const Raised r = raisedBy([&] { PasteErrorHandler(window); });
  EXPECT_EQ(r.number, 91);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.PasteErrorHandler");
  EXPECT_TRUE(feedback.empty());
}

}  // namespace
}  // namespace quendrilax
