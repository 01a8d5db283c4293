/*
 * Runs the profile functions against real files in a fresh platform folder and compares the bytes
 * left on disk, so that a changed line end or blank shows as well as a wrong value. The tests go
 * from writing and the forms of file name, through refused writes, to reading, UTF-16 files and
 * damaged ones. A failed write is judged by its return value, the last error and the file being
 * left as it was; a failed read by the error raised.
 */
#include "platform/win32/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "platform/win32/win_error.h"
#include "platform/win32/windows_path.h"
#include "tests/support/scratch.h"

namespace win32 {
namespace {

using tests::support::FreshPlatformDir;
using tests::support::readFile;
using tests::support::writeFile;

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ini() is where the bare name "vbaddin.ini" must resolve to, spelled out here without calling
// profilePath.
class Profile : public ::testing::Test {
 protected:
  std::filesystem::path ini() const { return platform.path() / "Windows" / "vbaddin.ini"; }
  FreshPlatformDir platform;
};

TEST_F(Profile, CreatesTheFileAndTheSectionInTheWindowsDirectory) {
  EXPECT_NE(WritePrivateProfileStringA("Add-Ins32", "Quendrilax.Connect", "1", "vbaddin.ini"), 0);
  EXPECT_EQ(readFile(ini()), "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n");
}

// Each case writes the same entry, so only the text before decides whether it replaces a line,
// joins a section or brings a new one.
TEST_F(Profile, SetsAKeyAndKeepsEveryOtherLineByteForByte) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      // an existing key is replaced, whatever its case and blanks
      {"[Add-Ins32]\r\n quendrilax.connect = 0\r\nOther.Connect=0\r\n",
       "[Add-Ins32]\r\nQuendrilax.Connect=1\r\nOther.Connect=0\r\n"},
      // a new key goes after the section's last line, before the blank line of the next
      {"; list\n[add-ins32]\nA.Connect=1\n\n[Other]\nQuendrilax.Connect=7\n",
       "; list\n[add-ins32]\nA.Connect=1\nQuendrilax.Connect=1\n\n[Other]\nQuendrilax.Connect=7\n"},
      // a missing section is appended, with the file's own line end
      {"[Other]\nx=\xe9\xff\n", "[Other]\nx=\xe9\xff\n[Add-Ins32]\nQuendrilax.Connect=1\n"},
      // a last line without its line end gets one
      {"[Add-Ins32]\r\nA.Connect=1", "[Add-Ins32]\r\nA.Connect=1\r\nQuendrilax.Connect=1\r\n"},
      {"[Add-Ins32]", "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n"},
      {"", "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // The file is written anew for each case, so none depends on what the case before left.
    writeFile(ini(), c.before);
    EXPECT_NE(WritePrivateProfileStringA("Add-Ins32", "Quendrilax.Connect", "1", "vbaddin.ini"), 0);
    EXPECT_EQ(readFile(ini()), c.after);
  }
}

TEST_F(Profile, AFileNameWithAFolderIsAWindowsPath) {
  writeFile(platform.path() / "Data" / "x.ini", "[S]\r\n");
  // The name differs in case from the folder and file on disk, and must still reach the existing
  // file rather than a second one beside it.
  const std::string name = windowsPathOf(platform.path()) + "\\DATA\\X.INI";
  EXPECT_EQ(profilePath(name), platform.path() / "Data" / "x.ini");
  EXPECT_NE(WritePrivateProfileStringA("S", "k", "v", name), 0);
  EXPECT_EQ(readFile(platform.path() / "Data" / "x.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(Profile, FailuresReturnZeroWithTheReason) {
  const struct {
    const char *section, *key, *value;
    int32_t code;
  } refused[] = {
      {"", "k", "v", ERROR_INVALID_PARAMETER},
      {"S", "", "v", ERROR_INVALID_PARAMETER},
      {"S", "k=x", "v", ERROR_INVALID_PARAMETER},
      {"S]", "k", "v", ERROR_INVALID_PARAMETER},
      {"S", "k", "two\r\nlines", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.section + std::string("|") + c.key);
    EXPECT_EQ(WritePrivateProfileStringA(c.section, c.key, c.value, "vbaddin.ini"), 0);
    EXPECT_EQ(GetLastError(), c.code);
  }
  // The arguments are checked before the file is touched, so none of the refused calls may have
  // created it.
  EXPECT_FALSE(std::filesystem::exists(ini()));

  // The length 19 is needed because the literal holds a NUL: 13 bytes of header line, 3 of "A=1",
  // the NUL and a line end.
  writeFile(ini(), std::string("[Add-Ins32]\r\nA=1\0\r\n", 19));
  EXPECT_EQ(WritePrivateProfileStringA("Add-Ins32", "Quendrilax.Connect", "1", "vbaddin.ini"), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // A refused file keeps its size, so the write did not go on with the part before the NUL.
  EXPECT_EQ(readFile(ini()).size(), 19u);

  writeFile(ini(), "[Add-Ins32\r\nA=1\r\n");  // a section line cut short
  EXPECT_EQ(WritePrivateProfileStringA("Add-Ins32", "Quendrilax.Connect", "1", "vbaddin.ini"), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(readFile(ini()), "[Add-Ins32\r\nA=1\r\n");

  // The file has to go first, or no folder of the same name could be made.
  std::filesystem::remove(ini());
  std::filesystem::create_directories(ini());  // a folder where the file should be
  EXPECT_EQ(WritePrivateProfileStringA("Add-Ins32", "Quendrilax.Connect", "1", "vbaddin.ini"), 0);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Profile, ReadsValuesAndWholeSections) {
  // Each line here tests one rule: "X=0" stands above any section, "; off" and "noequals" have no
  // key, and the blanks and quotes must go. The same key under [Next] shows whether reading stops
  // at the next header: the answer must be "1", not "2".
  writeFile(ini(),
            "X=0\r\n[Add-Ins32]\r\n; off\r\n Quendrilax.Connect = 1 \r\nOther.Connect=\"0\"\r\nnoequals\r\n"
            "[Next]\r\nQuendrilax.Connect=2\r\n");
  EXPECT_EQ(readProfileString("vbaddin.ini", "add-ins32", "QUENDRILAX.CONNECT", "-"), "1");
  EXPECT_EQ(readProfileString("vbaddin.ini", "Add-Ins32", "Missing", "-"), "-");
  // X does exist above the first header, but must not be found through a section that is missing.
  EXPECT_EQ(readProfileString("vbaddin.ini", "Missing", "X", "-"), "-");
  EXPECT_EQ(readProfileString("missing.ini", "Add-Ins32", "X", "-"), "-");
  EXPECT_THAT(readProfileSection("vbaddin.ini", "Add-Ins32"),
              ElementsAre(ProfileEntry{"Quendrilax.Connect", "1"}, ProfileEntry{"Other.Connect", "0"}));
  EXPECT_TRUE(readProfileSection("missing.ini", "Add-Ins32").empty());
}

// The bytes of UTF-16 text with its byte-order mark.
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out.append(1, bigEndian ? high : low).append(1, bigEndian ? low : high);
  }
  return out;
}

// U+1F600 needs a surrogate pair, so the comment line covers both directions of that arithmetic.
// The readers must give é as the single byte E9, though the file holds it as a UTF-16 unit.
TEST_F(Profile, AUtf16FileIsReadAndStaysUtf16WhenWritten) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    writeFile(ini(),
              utf16(u"; 日本 \U0001F600\r\n[Add-Ins32]\r\nQuendrilax.Connect=1\r\nCafé.Connect=0\r\n", bigEndian));
    EXPECT_THAT(readProfileSection("vbaddin.ini", "Add-Ins32"),
                ElementsAre(ProfileEntry{"Quendrilax.Connect", "1"}, ProfileEntry{"Caf\xE9.Connect", "0"}));
    ASSERT_NE(WritePrivateProfileStringA("Add-Ins32", "Quendrilax.Connect", "0", "vbaddin.ini"), 0);
    // The value goes in as the ANSI byte E9 and must stand in the file as é, which shows that
    // values are converted as well as names.
    ASSERT_NE(WritePrivateProfileStringA("Add-Ins32", "Other.Connect", "\xE9", "vbaddin.ini"), 0);
    EXPECT_EQ(readFile(ini()), utf16(u"; 日本 \U0001F600\r\n[Add-Ins32]\r\nQuendrilax.Connect=0\r\nCafé.Connect=0\r\n"
                                     u"Other.Connect=é\r\n",
                                     bigEndian));
  }
}

TEST_F(Profile, ReadingADamagedFileIsAnErrorNamingIt) {
  // The cases are a NUL after two line ends, a header without "]", an odd byte, a high surrogate
  // followed by "A" instead of its low half, and a NUL that is found only once the UTF-16 is
  // decoded. Damage to the UTF-16 itself is reported without a line number.
  const struct {
    std::string contents;
    std::string where;
  } cases[] = {
      {std::string("[Add-Ins32]\r\nA=1\r\n\0\0", 20), ", line 3"},
      {"[Other]\r\nB=0\r\n[Add-Ins32\r\nA=1\r\n", ", line 3"},
      {utf16(u"[Add-Ins32]\r\n", false) + "A", ": UTF-16 text that is cut short"},
      {utf16(u"[Add-Ins32]\r\n\xD800"
             u"A=1",
             false),
       ": UTF-16 text"},
      {utf16(std::u16string(u"[Add-Ins32]\r\nA=1\r\n") + u'\0', true), ", line 3: a NUL byte"},
  };
  for (const auto& c : cases) {
    writeFile(ini(), c.contents);
    try {
      readProfileSection("vbaddin.ini", "Add-Ins32");
      // Without this, a read that raises nothing would let the case pass.
      ADD_FAILURE() << "no error for " << c.contents;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 321);
      EXPECT_THAT(e.description(), HasSubstr(ini().string() + c.where));
    }
  }
}

}  // namespace
}  // namespace win32
