// Every #include of the tree stays within the layers its file may use.

#include "tests/layers/layers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace layers {
namespace {

namespace fs = std::filesystem;

TEST(LayerTable, StandsOnlyOnLayersBelow) {
  std::set<std::string_view> below;
  for (const Layer& layer : table()) {
    for (std::string_view l : layer.standsOn) EXPECT_TRUE(below.contains(l)) << layer.folder << " stands on " << l;
    below.insert(layer.folder);
  }
}

// What the two sides are: the product runs beside the IDE, never in it, and the platform
// knows nothing of the product.
TEST(LayerTable, TheProductNeverUsesTheIdeAndThePlatformNeverUsesTheProduct) {
  for (const Layer& layer : table()) {
    for (std::string_view used : usable(layer)) {
      if (layer.part == Part::Product) {
        EXPECT_FALSE(used.starts_with("platform/ide/")) << layer.folder << " uses " << used;
      } else if (layer.part == Part::Platform) {
        EXPECT_TRUE(used.starts_with("platform/")) << layer.folder << " uses " << used;
      }
    }
  }
}

TEST(LayerRules, SayWhyAFileMayNotIncludeAnother) {
  const struct {
    const char* from;
    const char* to;
    const char* whyNot;
  } cases[] = {
      {"ui/frm_add_in.cpp", "ui/window_frame.h", ""},
      {"ui/frm_add_in.cpp", "processing/scanner.h", ""},
      {"ui/frm_add_in.cpp", "host/vbide.h", ""},  // through processing and templates
      {"ui/frm_add_in.cpp", "platform/runtime/error.h", ""},
      {"ui/frm_add_in.cpp", "addin/connect.h", "ui may not use addin"},
      {"ui/frm_add_in.cpp", "platform/ide/model/vbe.h", "ui may not use platform/ide/model"},
      {"host/vbide.cpp", "templates/expansion.h", "host may not use templates"},
      {"platform/forms/form.cpp", "support/show_error.h", "platform/forms may not use support"},
      {"platform/ide/files/module_file.cpp", "platform/ide/model/vbe.h",
       "platform/ide/files may not use platform/ide/model"},
      {"platform/ide/shell/terminal/line_editor.cpp", "platform/ide/files/code_page.h", ""},
      {"batch/batch_run.cpp", "platform/ide/shell/session.h", ""},
      {"batch/batch_run.cpp", "ui/frm_add_in.h", "batch may not use ui"},
      {"tests/engine/end_to_end_test.cpp", "processing/module_processing.h", ""},
      // Test code may include the test support of the layers it may use; other code never.
      {"processing/scanner_test.cpp", "host/fake/fake_ide.h", ""},
      {"processing/processing_fixture.h", "host/fake/fake_ide.h", ""},
      {"processing/scanner.cpp", "host/fake/fake_ide.h", "host/fake/fake_ide.h is test code, and processing/scanner.cpp is not"},
      {"host/vbide_test.cpp", "platform/ide/base/test_folder.h", "host may not use platform/ide/base"},
      {"app/main.cpp", "ui/version.h", "app/main.cpp lies in no layer"},
      {"platform/ide/vbe.h", "platform/automation/call.h", "platform/ide/vbe.h lies in no layer"},
      {"ui/version.cpp", "version.h", "version.h lies in no layer"},
      {"hostile/x.cpp", "host/vbide.h", "hostile/x.cpp lies in no layer"},
  };
  for (const auto& c : cases) EXPECT_EQ(whyNot(c.from, c.to), c.whyNot) << c.from << " includes " << c.to;
}

TEST(Includes, AreTheQuotedIncludeLines) {
  const auto includes = includesOf(
      "#include \"a/b.h\"\n"
      "#include <vector>\n"
      "\r\n"
      "  #  include \"c.h\"  // why\n"
      "// #include \"commented/out.h\"\n"
      "#include_next \"d.h\"\n"
      "#include \"unclosed.h\n"
      "#include \"last.h\"");
  ASSERT_EQ(includes.size(), 3u);
  EXPECT_EQ(includes[0].line, 1u);
  EXPECT_EQ(includes[0].path, "a/b.h");
  EXPECT_EQ(includes[1].line, 4u);
  EXPECT_EQ(includes[1].path, "c.h");
  EXPECT_EQ(includes[2].line, 8u);
  EXPECT_EQ(includes[2].path, "last.h");
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool isSource(const fs::path& file) { return file.extension() == ".cpp" || file.extension() == ".h"; }

// A build folder, wherever it lies, or a hidden one (.git, .ci).
bool isSkipped(const fs::directory_entry& folder) {
  return folder.path().filename().string().starts_with('.') || fs::exists(folder.path() / "CMakeCache.txt");
}

// The source files of the tree, as paths from its top.
std::vector<std::string> sourceFiles(const fs::path& root) {
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && isSkipped(*it)) it.disable_recursion_pending();
    if (it->is_regular_file() && isSource(it->path())) files.push_back(fs::relative(it->path(), root).generic_string());
  }
  return files;
}

TEST(SourceTree, EveryIncludeStaysInTheLayersItsFileMayUse) {
  const fs::path root = QX_SOURCE_DIR;
  const auto files = sourceFiles(root);
  ASSERT_GT(files.size(), 100u) << "sources under " << root;
  std::vector<std::string> faults;
  for (const std::string& file : files) {
    for (const Include& include : includesOf(contentsOf(root / file))) {
      const std::string where = file + " line " + std::to_string(include.line) + ": " + include.path + ": ";
      if (!fs::is_regular_file(root / include.path))
        faults.push_back(where + "no such file from the top of the tree");
      else if (const std::string why = whyNot(file, include.path); !why.empty())
        faults.push_back(where + why);
    }
  }
  EXPECT_THAT(faults, testing::IsEmpty());
}

TEST(SourceTree, EverySourceFileLiesInALayer) {
  std::vector<std::string> outside;
  for (const std::string& file : sourceFiles(QX_SOURCE_DIR))
    if (!layerOf(file)) outside.push_back(file);
  EXPECT_THAT(outside, testing::IsEmpty());
}

}  // namespace
}  // namespace layers
