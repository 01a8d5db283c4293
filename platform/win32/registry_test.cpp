/*
 * These tests drive the registry through its free functions and, in the Advapi32 suite, through
 * handle calls that work on the same hives. Some set values and read them back through the hive's
 * file; others write the file by hand to check parsing, error positions and rereading. Inode
 * numbers show whether a write replaced the file, and forked processes show that concurrent
 * writers keep each other's keys.
 */
#include "platform/win32/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/runtime/error.h"
#include "platform/win32/advapi32.h"
#include "platform/win32/internal/hive_format.h"
#include "tests/support/scratch.h"

namespace win32::registry {
namespace {

using tests::support::FreshPlatformDir;
using tests::support::readFile;
using tests::support::writeFile;

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Registry : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each starts with its own FreshPlatformDir.
  FreshPlatformDir platform;
};

TEST_F(Registry, AMissingHiveIsEmpty) {
  EXPECT_EQ(readHive(HKEY_CLASSES_ROOT), Key());
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software"));
  EXPECT_EQ(getValue(HKEY_LOCAL_MACHINE, "Software", ""), std::nullopt);
  EXPECT_TRUE(subkeyNames(HKEY_CLASSES_ROOT, "").empty());
}

TEST_F(Registry, AwkwardStringsRoundTripThroughTheFile) {
  // The zero byte needs the explicit length: "nul", the zero and "inside" make 3 + 1 + 6 = 10,
  // where a plain literal would end after 3. The text \x41 \n holds real backslashes and must not
  // come back as A and a line break.
  const std::vector<std::string> strings = {"",
                                            "line one\r\nline two\r\n",
                                            "\ttabbed\t",
                                            "say \"hi\"",
                                            "C:\\VB\\vb5.exe",
                                            "é ü £ € 日本",
                                            "\\x41 \\n",
                                            std::string("nul\0inside", 10),
                                            "\x01\x1f\x7f",
                                            "\xe9 not UTF-8 \xff",
                                            "@",
                                            "=",
                                            "[x]",
                                            ";"};
  for (size_t i = 0; i < strings.size(); ++i) {
    setValue(HKEY_CURRENT_USER, "Strings", strings[i], strings[i]);
    setValue(HKEY_CURRENT_USER, "Strings\\" + std::to_string(i), "", strings[i]);
  }
  for (size_t i = 0; i < strings.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(getValue(HKEY_CURRENT_USER, "Strings", strings[i]), Data(strings[i]));
    EXPECT_EQ(getValue(HKEY_CURRENT_USER, "Strings\\" + std::to_string(i), ""), Data(strings[i]));
  }
  const std::string text = readFile(hiveFile(HKEY_CURRENT_USER));
  // Round trips alone would pass with any consistent encoding, so the file's text is checked too:
  // line breaks are escaped and keep the value on one line.
  EXPECT_THAT(text, HasSubstr("\"line one\\r\\nline two\\r\\n\""));
  EXPECT_THAT(text, HasSubstr("é ü £ € 日本"));  // readable as it is
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheCaseTheyWereCreatedWith) {
  setValue(HKEY_CLASSES_ROOT, "Quendrilax.Connect\\CLSID", "", "{1}");
  setValue(HKEY_CLASSES_ROOT, "QUENDRILAX.connect\\clsid", "", "{2}");
  // Ä and ä are two bytes each in UTF-8, so folding must work on characters and not only on ASCII
  // letters.
  setValue(HKEY_CLASSES_ROOT, "Ärger", "Wert", "a");
  setValue(HKEY_CLASSES_ROOT, "ärger", "WERT", "b");
  EXPECT_THAT(subkeyNames(HKEY_CLASSES_ROOT, ""), ElementsAre("Quendrilax.Connect", "Ärger"));
  EXPECT_THAT(subkeyNames(HKEY_CLASSES_ROOT, "quendrilax.CONNECT"), ElementsAre("CLSID"));
  EXPECT_EQ(getValue(HKEY_CLASSES_ROOT, "Quendrilax.Connect\\CLSID", ""), Data("{2}"));
  EXPECT_THAT(values(HKEY_CLASSES_ROOT, "ÄRGER"), ElementsAre(Value{"Wert", "b"}));
}

// Settings saved again unchanged, as at every disconnection of the add-in, cost no rewrite;
// a changed one is written.
TEST_F(Registry, AValueSetToWhatItHoldsLeavesTheHiveFileAlone) {
  setValue(HKEY_CURRENT_USER, "Software\\App", "Header", "text");
  struct stat before {};
  ASSERT_EQ(::stat(hiveFile(HKEY_CURRENT_USER).c_str(), &before), 0);
  setValue(HKEY_CURRENT_USER, "SOFTWARE\\app", "header", "text");
  struct stat unchanged {};
  ASSERT_EQ(::stat(hiveFile(HKEY_CURRENT_USER).c_str(), &unchanged), 0);
  // A write replaces the file by a new one with another inode, so the same inode means no write
  // took place.
  EXPECT_EQ(unchanged.st_ino, before.st_ino);
  setValue(HKEY_CURRENT_USER, "Software\\App", "Header", "other");
  struct stat changed {};
  ASSERT_EQ(::stat(hiveFile(HKEY_CURRENT_USER).c_str(), &changed), 0);
  EXPECT_NE(changed.st_ino, before.st_ino);
  EXPECT_EQ(getText(HKEY_CURRENT_USER, "Software\\App", "Header"), "other");
}

TEST_F(Registry, DefaultAndNumberValuesEnumerateAndDelete) {
  setValue(HKEY_LOCAL_MACHINE, "A\\B", "", "default");
  setValue(HKEY_LOCAL_MACHINE, "A\\B", "Count", uint32_t{4294967295});
  setValue(HKEY_LOCAL_MACHINE, "A\\C", "x", "y");
  EXPECT_THAT(values(HKEY_LOCAL_MACHINE, "A\\B"), ElementsAre(Value{"", "default"}, Value{"Count", 4294967295u}));
  EXPECT_EQ(values(HKEY_LOCAL_MACHINE, "A\\B")[1].type(), REG_DWORD);

  EXPECT_TRUE(deleteValue(HKEY_LOCAL_MACHINE, "A\\B", "count"));
  EXPECT_FALSE(deleteValue(HKEY_LOCAL_MACHINE, "A\\B", "count"));
  EXPECT_TRUE(deleteKey(HKEY_LOCAL_MACHINE, "a\\c"));
  EXPECT_FALSE(deleteKey(HKEY_LOCAL_MACHINE, "A\\C"));
  EXPECT_THAT(subkeyNames(HKEY_LOCAL_MACHINE, "A"), ElementsAre("B"));
  EXPECT_TRUE(deleteKey(HKEY_LOCAL_MACHINE, "A"));
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "A\\B"));
}

TEST_F(Registry, AnEmptyKeyIsKeptAndABadKeyNameIsRefused) {
  // create alone makes the keys without a value, so they last only if the file records keys that
  // hold none.
  changeHive(HKEY_CLASSES_ROOT, [](Key& hive) { hive.create("Empty\\Leaf"); });
  EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, "empty\\leaf"));
  // The first three split into "A", "", "B", then "", "A", then "A", "", each with an empty name;
  // the last has a tab, 0x09, below the limit 0x20.
  for (const char* bad : {"A\\\\B", "\\A", "A\\", "tab\there"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(setValue(HKEY_CLASSES_ROOT, bad, "", "x"), vb::Error);
  }
}

TEST_F(Registry, WritersInTwoProcessesLoseNothingOfEachOther) {
  constexpr int kKeys = 40;
  std::vector<pid_t> children;
  for (const char* writer : {"first", "second"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each pass is a full lock, read and replace, so 80 writes of one file can interleave.
      for (int i = 0; i < kKeys; ++i)
        setValue(HKEY_CURRENT_USER, std::string(writer) + "\\" + std::to_string(i), "", "v");
      // _exit ends the child here; returning would run the fixture's destructor and the tests that
      // follow in the child too.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A write based on an outdated read would drop keys of the other process and leave fewer than
  // 40.
  EXPECT_EQ(subkeyNames(HKEY_CURRENT_USER, "first").size(), size_t{kKeys});
  EXPECT_EQ(subkeyNames(HKEY_CURRENT_USER, "second").size(), size_t{kKeys});
}

TEST_F(Registry, ADamagedHiveIsAnErrorNamingFileAndLine) {
  const struct {
    std::string text;
    int line;
    const char* what;
  } cases[] = {
      {"[A]\n@=\"ok\"\n\"open=\"x\"\n", 3, "not followed by ="},
      {"[A]\n@=\"unterminated\n", 2, "closing quote"},
      {"[A\n", 1, "does not end with ]"},
      {"; c\n\n[A]\nnot a value\n", 4, "neither"},
      {"[A]\n@=dword:4294967296\n", 2, "dword"},
      {"[A]\n@=\"x\"\n@=\"y\"\n", 3, "twice"},
      {"[A]\n@=\"bad \\q\"\n", 2, "escape"},
      {"[A]\n@=\"\\x4\"\n", 2, "hexadecimal"},
      {"[A]\n@=\"\\x-1\"\n", 2, "hexadecimal"},
      {std::string("[A]\n@=\"a\0b\"\n", 12), 2, "control character"},
      {"[A\\\\B]\n", 1, "key name"},
      {"[A]\n@=sz:\"x\"\n", 2, "neither a quoted string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(hiveFile(HKEY_CLASSES_ROOT), c.text);
    try {
      readHive(HKEY_CLASSES_ROOT);
      ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 321);
      EXPECT_THAT(e.description(),
                  HasSubstr(hiveFile(HKEY_CLASSES_ROOT).string() + ", line " + std::to_string(c.line)));
      EXPECT_THAT(e.description(), HasSubstr(c.what));
    }
  }
  // A writer neither loses the damaged file's keys nor writes over it.
  EXPECT_THROW(setValue(HKEY_CLASSES_ROOT, "B", "", "x"), vb::Error);
  // The last case's text is still in the file, byte for byte.
  EXPECT_EQ(readFile(hiveFile(HKEY_CLASSES_ROOT)), "[A]\n@=sz:\"x\"\n");
}

TEST_F(Registry, AHandWrittenHiveReads) {
  // Lines end in CR LF, and the child A\B comes before its parent A, whose section then adds to
  // the key already made.
  writeFile(hiveFile(HKEY_CLASSES_ROOT), "; comment\r\n[A\\B]\r\n\"n\"=dword:7\r\n[A]\r\n@=\"top\"\r\n");
  EXPECT_EQ(getValue(HKEY_CLASSES_ROOT, "A\\B", "N"), Data(uint32_t{7}));
  EXPECT_EQ(getValue(HKEY_CLASSES_ROOT, "A", ""), Data("top"));
}

TEST_F(Registry, ValuesAndKeysAfterARemovedOneAreStillFound) {
  changeHive(HKEY_CURRENT_USER, [](Key& hive) {
    for (const char* name : {"a", "b", "c", "d"}) {
      hive.create("K").setValue(name, name);
      hive.create(std::string("K\\") + name);
    }
    // This takes the second of four values and the first of four subkeys, so the items behind them
    // move up by one.
    hive.find("K")->removeValue("B");
    hive.remove("k\\A");
  });
  EXPECT_THAT(values(HKEY_CURRENT_USER, "K"), ElementsAre(Value{"a", "a"}, Value{"c", "c"}, Value{"d", "d"}));
  EXPECT_EQ(getValue(HKEY_CURRENT_USER, "K", "D"), Data("d"));
  EXPECT_THAT(subkeyNames(HKEY_CURRENT_USER, "K"), ElementsAre("b", "c", "d"));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "K\\D"));
}

TEST_F(Registry, AHiveEditedInPlaceIsReadAfresh) {
  namespace fs = std::filesystem;
  const fs::path file = hiveFile(HKEY_CURRENT_USER);
  const auto editInPlace = [&](const char* setting) {
    // Opening with in and out together does not empty the file, so its inode stays, and a
    // one-digit setting keeps its size. The temporary stream closes at the end of the statement,
    // so the text is written before the next read.
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << "[S]\n\"v\"=\"" << setting << "\"\n";
  };
  writeFile(file, "[S]\n\"v\"=\"1\"\n");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, "S", "v"), "1");
  editInPlace("2");  // at once: same inode, same size, maybe the same file time
  EXPECT_EQ(getText(HKEY_CURRENT_USER, "S", "v"), "2");

  // The file's time goes back an hour while the text stays, so the file seems to have been
  // unchanged for long.
  fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
  EXPECT_EQ(getText(HKEY_CURRENT_USER, "S", "v"), "2");
  editInPlace("3");  // long after the read before
  EXPECT_EQ(getText(HKEY_CURRENT_USER, "S", "v"), "3");
}

class Advapi32 : public Registry {};

TEST_F(Advapi32, CreateSetAndCloseWriteTheHive) {
  HKEY key = 0;
  uint32_t disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Quendrilax.Connect\\CLSID", 0, "", REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // 0xE9 and 0x80 are é and € in Windows-1252; the value reads back as UTF-8, without the final
  // zero.
  const uint8_t text[] = {'C', 'a', 'f', 0xE9, 0x80, 0};  // ANSI, with its zero
  EXPECT_EQ(RegSetValueExA(key, "", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);
  // Little-endian: 1 + 2 * 256 = 513, which is 0x201.
  const uint8_t number[] = {1, 2, 0, 0};
  EXPECT_EQ(RegSetValueExA(key, "N", 0, REG_DWORD, number, 4), ERROR_SUCCESS);
  // Three bytes are too few for a REG_DWORD, and the refusal leaves N as it was, as the read below
  // shows.
  EXPECT_EQ(RegSetValueExA(key, "N", 0, REG_DWORD, number, 3), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(key, "N", 0, 3, number, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExA(key, "", 0, REG_SZ, text, sizeof text), ERROR_INVALID_HANDLE);

  EXPECT_EQ(getValue(HKEY_CLASSES_ROOT, "Quendrilax.Connect\\CLSID", ""), Data("Café€"));
  EXPECT_EQ(getValue(HKEY_CLASSES_ROOT, "Quendrilax.Connect\\CLSID", "n"), Data(uint32_t{0x201}));
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CLASSES_ROOT, "quendrilax.connect", 0, "", 0, KEY_ALL_ACCESS, nullptr, key, &disposition),
      ERROR_SUCCESS);
  // The first call made this key on the way to CLSID, so it is now opened and not created.
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Advapi32, OpenAnswersWithWindowsCodes) {
  HKEY key = 0;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Quendrilax.Connect", 0, 0x3F, key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(0x1234, "x", 0, 0x3F, key), ERROR_INVALID_HANDLE);
  setValue(HKEY_CLASSES_ROOT, "Quendrilax.Connect\\CLSID", "", "{1}");
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Quendrilax.Connect", 0, 0x3F, key), ERROR_SUCCESS);
  HKEY sub = 0;
  ASSERT_EQ(RegOpenKeyExA(key, "clsid", 0, 0x3F, sub), ERROR_SUCCESS);
  const uint8_t text[] = {'x', 0};
  EXPECT_EQ(RegSetValueExA(sub, "", 0, REG_SZ, text, 2), ERROR_SUCCESS);
  EXPECT_EQ(getValue(HKEY_CLASSES_ROOT, "Quendrilax.Connect\\CLSID", ""), Data("x"));
  deleteKey(HKEY_CLASSES_ROOT, "Quendrilax.Connect");
  // The handle is still open but its key is gone, hence another code than for a closed handle.
  EXPECT_EQ(RegSetValueExA(sub, "", 0, REG_SZ, text, 2), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // The damage that readHive raises as error 321 comes back here as a return code.
  writeFile(hiveFile(HKEY_CLASSES_ROOT), "[A\n");
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "A", 0, 0x3F, key), ERROR_REGISTRY_CORRUPT);
}

}  // namespace
}  // namespace win32::registry
