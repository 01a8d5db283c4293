#include "quendrilax/processing/error_routine.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrilax {
namespace {

// The letters are looked for eight bytes at a time: a "w" is found in every place of texts
// of every length around that, and nothing else of ASCII counts.
TEST(ErrorRoutineLetters, AWIsFoundWhereverItStands) {
  for (size_t size = 0; size <= 19; ++size) {
    const std::string plain(size, 'x');
    EXPECT_FALSE(mayHoldErrorRoutineLetters(plain)) << size;
    for (size_t at = 0; at < size; ++at)
      for (const char w : {'w', 'W'}) {
        std::string text = plain;
        text[at] = w;
        EXPECT_TRUE(mayHoldErrorRoutineLetters(text)) << size << " " << at;
      }
  }
  EXPECT_FALSE(mayHoldErrorRoutineLetters("Sub A(): x = 1: End Sub 0123456789_ \t\"'ABCDEFGHIJKLMNOPQRSTUVXYZ"));
  EXPECT_FALSE(mayHoldErrorRoutineLetters("caf\xC3\xA9 au lait"));  // Latin-1 beyond ASCII
  EXPECT_TRUE(mayHoldErrorRoutineLetters("\xC5\xBF"));              // a letter beyond Latin-1 may be one in upper case
  EXPECT_TRUE(mayNameErrorRoutine("Public Sub ShowError(ByVal s As String)"));
  EXPECT_FALSE(mayNameErrorRoutine("Public Sub ShowErrors()"));
}

}  // namespace
}  // namespace quendrilax
