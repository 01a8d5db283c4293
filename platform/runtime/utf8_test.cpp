#include "platform/runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vb {
namespace {

// The test goes a word at a time: a byte above ASCII is found wherever it lies in the word or
// in the bytes after the last whole word.
TEST(Utf8, AByteAboveAsciiIsFoundAtEveryPlace) {
  EXPECT_TRUE(isAscii(""));
  for (size_t size = 1; size <= 19; ++size) {
    const std::string ascii(size, '\x7f');
    EXPECT_TRUE(isAscii(ascii)) << size;
    for (size_t at = 0; at < size; ++at) {
      std::string text = ascii;
      text[at] = '\x80';
      EXPECT_FALSE(isAscii(text)) << size << " " << at;
      EXPECT_FALSE(isAscii(std::string_view(text).substr(at))) << size << " " << at;
    }
  }
}

}  // namespace
}  // namespace vb
