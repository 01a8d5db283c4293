#include "quendrilax/processing/error_routine.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrilax {
namespace {

// The lines that may name it are found eight bytes at a time, by their "w" or a byte beyond
// ASCII: a declaration is found wherever it stands in texts of every length around that, on
// its own line, and nothing else of ASCII counts.
TEST(ErrorRoutineLines, ADeclarationIsFoundWhereverItStands) {
  for (const std::string_view end : {"\r\n", "\r", "\n"})
    for (size_t size = 0; size <= 19; ++size) {
      const std::string filler(size, 'x');
      EXPECT_FALSE(anyLineMayNameErrorRoutine(filler + std::string(end) + filler)) << size;
      for (size_t at = 0; at <= size; ++at) {
        const std::string above = filler.substr(0, at) + std::string(end);
        for (const std::string_view line : {"Sub ShowError()", "Sub SHOWERROR ()", "Sub showerror _"}) {
          const std::string text = above + std::string(line) + std::string(end) + filler;
          EXPECT_TRUE(anyLineMayNameErrorRoutine(text)) << text;
        }
        // The name called, not declared, with a "(" on the line below.
        EXPECT_FALSE(anyLineMayNameErrorRoutine(above + "ShowError \"x\"" + std::string(end) + "(" + filler));
      }
    }
  EXPECT_FALSE(anyLineMayNameErrorRoutine("Sub A(): x = 1: End Sub 0123456789_ \t\"'ABCDEFGHIJKLMNOPQRSTUVXYZ"));
  EXPECT_FALSE(anyLineMayNameErrorRoutine("With txtName\r\nEnd With\r\ncaf\xC3\xA9 au lait"));
  EXPECT_TRUE(anyLineMayNameErrorRoutine("x\r\n\xC5\xBFhowError ()"));  // a long s is S in upper case
  EXPECT_TRUE(anyLineMayNameErrorRoutine("Public Sub ShowError(ByVal s As String)"));
  EXPECT_FALSE(anyLineMayNameErrorRoutine("Public Sub ShowErrors()"));
}

}  // namespace
}  // namespace quendrilax
