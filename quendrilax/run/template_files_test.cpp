#include "quendrilax/run/template_files.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace run {
namespace {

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
  writeDefaultTemplates(folder.path() / "new");
  const Templates written = readTemplates(folder.path() / "new");
  const Templates defaults = defaultTemplates();
  EXPECT_EQ(written.module.text, defaults.module.text);
  EXPECT_EQ(written.header.text, defaults.header.text);
  EXPECT_EQ(written.footer.text, defaults.footer.text);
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
  tests::support::writeFile(folder.path() / "footer.txt", std::string("bad\0", 4));
  EXPECT_THROW(readTemplates(folder.path()), std::runtime_error);
}

}  // namespace
}  // namespace run
