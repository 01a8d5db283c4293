// The pictures of the add-in's windows in the README are what the IDE's show command draws on
// the example project: a change to a window, or to the project, that changes them fails here
// with the picture to put in their place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

// The README's indented blocks, each without its indentation.
std::vector<std::string> indentedBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::istringstream lines(text);
  std::string block;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("    ")) {
      block += line.substr(4) + '\n';
    } else if (line.empty() && !block.empty()) {
      block += '\n';
    } else if (!block.empty()) {
      while (block.ends_with("\n\n")) block.pop_back();
      blocks.push_back(std::move(block));
      block.clear();
    }
  }
  return blocks;
}

class ReadmePictures : public IdeEndToEnd {
 protected:
  void SetUp() override { ASSERT_EQ(registerAddIn().status, 0); }

  // Fails naming the picture unless the README holds it as a block of its own.
  void expectInTheReadme(const std::string& what, const std::vector<std::string>& commands) const {
    const Outcome drawn = ide(commands);
    ASSERT_EQ(drawn.err, "") << what;
    const std::vector<std::string> blocks =
        indentedBlocks(tests::support::readFile(std::filesystem::path(QX_SOURCE_DIR) / "README.md"));
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), drawn.out), blocks.end())
        << "README.md lacks the picture of " << what << "; show draws it so:\n"
        << drawn.out;
  }
};

TEST_F(ReadmePictures, AreWhatShowDraws) {
  expectInTheReadme("the main window with its options",
                    {"click frmAbout OK", "menu Add-Ins Quendrilax", "click frmAddIn \"&Options >>\"",
                     "deselect frmAddIn lst MDIMain", "show frmAddIn"});
  expectInTheReadme("the strip, named", {"click frmAbout OK", "menu Add-Ins Quendrilax", "show frmAddIn names"});
  expectInTheReadme("the About box", {"show frmAbout"});
}

}  // namespace
}  // namespace ide::endtoend
