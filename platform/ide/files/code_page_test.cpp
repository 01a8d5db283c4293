/*
 * Checks CodePage in both directions, bytes to UTF-8 and back, for the built-in 1252 and for pages
 * that go through iconv. Refusals come in two forms: an empty optional for input that does not
 * convert, a Failure from the constructor for an unknown page.
 */
#include "platform/ide/files/code_page.h"

#include <gtest/gtest.h>

#include "platform/ide/base/failure.h"

namespace ide {
namespace {

TEST(CodePage1252, EveryByteRoundTrips) {
  const CodePage cp;
  std::string all;
  // The bytes from 0x80 up keep decode and encode off their shortcut for ASCII.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const auto text = cp.decode(all);
  ASSERT_TRUE(text);
  EXPECT_EQ(cp.encode(*text), all);
}

TEST(CodePage1252, MapsTheUpperHalfAsWindowsDoes) {
  const CodePage cp;
  const struct {
    std::string bytes, utf8;
  } cases[] = {
      {"\x80", "€"},      {"\x81", "\u0081"}, {"\x8A", "Š"},       {"\x8D", "\u008D"},      {"\x8F", "\u008F"},
      {"\x90", "\u0090"}, {"\x93\x94", "“”"}, {"\x96", "–"},       {"\x99", "™"},           {"\x9D", "\u009D"},
      {"\x9F", "Ÿ"},      {"\xA0", "\u00A0"}, {"caf\xE9", "café"}, {"\xFC\xA3\xFF", "ü£ÿ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp.decode(c.bytes), c.utf8) << c.utf8;
    EXPECT_EQ(cp.encode(c.utf8), c.bytes) << c.utf8;
  }
}

TEST(CodePage1252, RefusesWhatItCannotHold) {
  const CodePage cp;
  // Three kinds of refusal: characters 1252 lacks; U+0080, since byte 0x80 is the euro sign; and
  // malformed UTF-8 (a sequence cut short, an overlong form, a surrogate).
  for (const std::string utf8 : {"Ā", "中文", "\u0080", "😀", "ok\xC3", "\xC0\xAF", "\xED\xA0\x80"})
    EXPECT_FALSE(cp.encode(utf8)) << utf8;
}

TEST(CodePage, OtherPagesGoThroughIconv) {
  const CodePage cyrillic(1251);
  EXPECT_EQ(cyrillic.decode("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
  EXPECT_EQ(cyrillic.encode("Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_FALSE(cyrillic.encode("é"));
  const CodePage japanese(932);
  EXPECT_EQ(japanese.decode("\x93\xfa\x96\x7b"), "日本");
  EXPECT_FALSE(japanese.decode("\x81"));  // a lead byte without its trail byte
}

TEST(CodePage, UnknownPageIsAClearError) {
  try {
    const CodePage unknown(4242);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "code page 4242 is not known to this system");
  }
}

}  // namespace
}  // namespace ide
