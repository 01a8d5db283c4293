/*
 * Checks how template files are read, written and refused. Line ends are tried on templateText
 * alone; the other tests put files into temporary folders, call readTemplates and compare text and
 * origin with defaultTemplates, or the message with the expected one. Refusal has two stages:
 * readTemplates raises for contents or kinds of file it cannot use, and refuseUnwritable then
 * tests what was read against a code page.
 */
#include "quendrilax/run/template_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/scratch.h"

namespace run {
namespace {

// In "one\n\n" the first LF joins "one" to an empty second line and the second LF, which ends that
// line, is dropped: "one\r\n" remains. A CR alone parts lines too.
TEST(TemplateFiles, LinesAreJoinedByCrLfWithoutTheLastLineEnd) {
  const struct {
    std::string file, text;
  } cases[] = {
      {"", ""},
      {"one", "one"},
      {"one\n", "one"},
      {"one\ntwo\n", "one\r\ntwo"},
      {"one\r\ntwo\r\n", "one\r\ntwo"},
      {"one\rtwo", "one\r\ntwo"},
      {"one\n\n", "one\r\n"},
      {"\n\tindented\n", "\r\n\tindented"},
  };
  for (const auto& c : cases) EXPECT_EQ(templateText(c.file), c.text) << c.file;
}

TEST(TemplateFiles, AFileTheFolderLacksIsTheDefault) {
  tests::support::TempDir folder;
  // The %t must come back as written, since reading substitutes nothing.
  tests::support::writeFile(folder.path() / "footer.txt", "Exit %t\nErr:\n");
  const Templates t = readTemplates(folder.path());
  const Templates defaults = defaultTemplates();
  EXPECT_EQ(t.module.text, defaults.module.text);
  EXPECT_EQ(t.header.text, defaults.header.text);
  EXPECT_EQ(t.header.origin, "the default");
  EXPECT_EQ(t.footer.text, "Exit %t\r\nErr:");
  EXPECT_EQ(t.footer.origin, (folder.path() / "footer.txt").string());
}

TEST(TemplateFiles, TheDefaultsWrittenReadBackAsTheyAre) {
  tests::support::TempDir folder;
  // The subfolder "new" does not exist yet, so the write has to make it.
  writeDefaultTemplates(folder.path() / "new");
  const Templates written = readTemplates(folder.path() / "new");
  const Templates defaults = defaultTemplates();
  EXPECT_EQ(written.module.text, defaults.module.text);
  EXPECT_EQ(written.header.text, defaults.header.text);
  EXPECT_EQ(written.footer.text, defaults.footer.text);
  // The file needs one LF more than the text in memory has line ends, because reading drops the
  // last one: "\n\n" at the end reads back as a single CR LF.
  EXPECT_EQ(tests::support::readFile(folder.path() / "new" / "module.txt"),
            "Private Const msMODULE As String = \"%o\"\n\n");
}

TEST(TemplateFiles, ATemplateThatCannotWorkIsRefusedNamingItsFileAndMarker) {
  tests::support::TempDir folder;
  tests::support::writeFile(folder.path() / "footer.txt", "    %fShowError\n    Exit %t\n");
  try {
    readTemplates(folder.path());
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), (folder.path() / "footer.txt").string() +
                                         ": the template's %f has no partner; a section needs an opening and a "
                                         "closing %f");
  }
  // The length 4 keeps the NUL in the string; built from the literal alone it would end after
  // "bad".
  tests::support::writeFile(folder.path() / "footer.txt", std::string("bad\0", 4));
  EXPECT_THROW(readTemplates(folder.path()), std::runtime_error);
}

// The failure of f, or "" when it gave none.
template <class F>
std::string failureOf(F&& f) {
  // Another type of exception passes through and fails the test, so it is never taken for a
  // message.
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(TemplateFiles, ATemplateTheCodePageCannotHoldIsRefusedNamingFileAndLine) {
  const struct {
    std::string header;  // the bytes of header.txt
    std::string failure;
  } cases[] = {
      {"' Author\n' caf\xC3\xA9 %d\n", ""},  // UTF-8, and 1252 holds it
      {"' Author\n' caf\xE9 %d\n", "header.txt line 2: not UTF-8 text, as template files are read"},
      {"\xEF\xBB\xBF' Author\n",
       "header.txt line 1: the text cannot be written in code page 1252 (it begins with a UTF-8 byte-order mark)"},
      {"' ok\n\n' \xF0\x9F\x98\x80\n", "header.txt line 3: the text cannot be written in code page 1252"},
  };
  for (const auto& c : cases) {
    tests::support::TempDir folder;
    tests::support::writeFile(folder.path() / "header.txt", c.header);
    const std::string failure = failureOf([&] { refuseUnwritable(readTemplates(folder.path()), ide::CodePage(1252)); });
    // The expected message begins with the file's name, so appending it to the folder as a path
    // gives the whole text.
    EXPECT_EQ(failure, c.failure.empty() ? "" : (folder.path() / c.failure).string()) << c.header;
  }
}

TEST(TemplateFiles, AFolderOrAPipeInATemplatesPlaceIsRefusedSayingSo) {
  tests::support::TempDir folder;
  std::filesystem::create_directory(folder.path() / "header.txt");
  // Nothing writes to this FIFO, so a blocking open for reading would hang the test instead of
  // failing it.
  ASSERT_EQ(mkfifo((folder.path() / "footer.txt").c_str(), 0600), 0);
  EXPECT_EQ(failureOf([&] { readTemplates(folder.path()); }),
            (folder.path() / "header.txt").string() + ": a folder, not a template file");
  // With both files unusable the header's failure came first; it has to go before the footer's can
  // be seen.
  std::filesystem::remove(folder.path() / "header.txt");
  EXPECT_EQ(failureOf([&] { readTemplates(folder.path()); }),
            (folder.path() / "footer.txt").string() + ": a FIFO (a named pipe), not a template file");
  EXPECT_EQ(failureOf([&] { readTemplates(folder.path() / "footer.txt"); }),
            (folder.path() / "footer.txt").string() + ": no folder of templates");
}

}  // namespace
}  // namespace run
