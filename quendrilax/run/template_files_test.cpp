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

TEST(TemplateFiles, EachOfTheThreeIsNeeded) {
  tests::support::TempDir folder;
  tests::support::writeFile(folder.path() / "module.txt", "' %o\n");
  tests::support::writeFile(folder.path() / "header.txt", "' %n\n");
  try {
    readTemplates(folder.path());
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), (folder.path() / "footer.txt").string() + ": no such template file");
  }
  tests::support::writeFile(folder.path() / "footer.txt", "Exit %t\nErr:\n");
  const Templates t = readTemplates(folder.path());
  EXPECT_EQ(t.module, "' %o");
  EXPECT_EQ(t.header, "' %n");
  EXPECT_EQ(t.footer, "Exit %t\r\nErr:");
}

}  // namespace
}  // namespace run
