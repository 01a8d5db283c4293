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

// Why a file's include breaks the layers; empty when it does not, or when it is a system or
// library header (angled, and in no layer of the tree).
std::string faultOf(std::string_view file, const Include& include) {
  if (include.angled && !layerOf(include.path)) return {};
  return whyNot(file, include.path);
}

TEST(LayerTable, StandsOnlyOnLayersBelow) {
  std::set<std::string_view> below;
  for (const Layer& layer : table()) {
    for (std::string_view l : layer.standsOn) EXPECT_TRUE(below.contains(l)) << layer.folder << " stands on " << l;
    below.insert(layer.folder);
  }
}

// What the two wings are: the product runs beside the IDE, never in it, and the platform
// knows nothing of the product. The batch program is the exception the table names: it drives
// the IDE's shell by design.
TEST(LayerTable, TheProductNeverUsesTheIdeAndThePlatformNeverUsesTheProduct) {
  for (const Layer& layer : table()) {
    for (std::string_view used : usable(layer)) {
      if (partOf(layer.folder) == Part::Product && layer.folder != "quendrilax/run") {
        EXPECT_FALSE(used.starts_with("platform/ide/")) << layer.folder << " uses " << used;
      } else if (partOf(layer.folder) == Part::Platform) {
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
      {"quendrilax/ui/frm_add_in.cpp", "quendrilax/ui/window_frame.h", ""},
      {"quendrilax/ui/frm_add_in.cpp", "quendrilax/processing/scanner.h", ""},
      {"quendrilax/ui/frm_add_in.cpp", "quendrilax/host/vbide.h", ""},  // through processing and templates
      {"quendrilax/ui/frm_add_in.cpp", "platform/runtime/error.h", ""},
      {"quendrilax/ui/frm_add_in.cpp", "quendrilax/connect/connect.h", "quendrilax/ui may not use quendrilax/connect"},
      {"quendrilax/ui/frm_add_in.cpp", "platform/ide/model/vbe.h", "quendrilax/ui may not use platform/ide/model"},
      {"quendrilax/host/vbide.cpp", "quendrilax/templates/expansion.h",
       "quendrilax/host may not use quendrilax/templates"},
      {"platform/forms/form.cpp", "quendrilax/support/show_error.h", "platform/forms may not use quendrilax/support"},
      {"platform/ide/files/module_file.cpp", "platform/ide/model/vbe.h",
       "platform/ide/files may not use platform/ide/model"},
      {"platform/ide/shell/terminal/line_editor.cpp", "platform/ide/files/code_page.h", ""},
      {"quendrilax/run/project_run.cpp", "platform/ide/shell/session.h", ""},
      {"quendrilax/run/project_run.cpp", "quendrilax/ui/frm_add_in.h", "quendrilax/run may not use quendrilax/ui"},
      {"tests/engine/end_to_end_test.cpp", "quendrilax/processing/module_processing.h", ""},
      // Test code may include the test support of the layers it may use; other code never.
      {"quendrilax/processing/scanner_test.cpp", "quendrilax/host/fake/fake_ide.h", ""},
      {"quendrilax/processing/processing_fixture.h", "quendrilax/host/fake/fake_ide.h", ""},
      {"quendrilax/processing/scanner.cpp", "quendrilax/host/fake/fake_ide.h",
       "quendrilax/host/fake/fake_ide.h is test code, and quendrilax/processing/scanner.cpp is not"},
      {"quendrilax/host/vbide_test.cpp", "platform/ide/base/test_folder.h",
       "quendrilax/host may not use platform/ide/base"},
      {"quendrilax/host/vbide_test.cpp", "tests/support/scratch.h", ""},
      // A layer's internal/ is its own and its tests'; the fuzz target is let in by name.
      {"platform/automation/channel.cpp", "platform/automation/internal/wire.h", ""},
      {"platform/automation/internal/frames.cpp", "platform/automation/internal/wire.h", ""},
      {"platform/automation/channel_test.cpp", "platform/automation/internal/frames.h", ""},
      {"fuzz/wire_fuzz.cpp", "platform/automation/internal/wire.h", ""},
      {"platform/forms/window_protocol.cpp", "platform/automation/internal/wire.h",
       "platform/automation/internal/wire.h is internal to platform/automation"},
      {"tests/addin/connection_test.cpp", "platform/win32/internal/hive_format.h",
       "platform/win32/internal/hive_format.h is internal to platform/win32"},
      {"fuzz/wire_fuzz.cpp", "platform/win32/internal/parsed_hives.h",
       "platform/win32/internal/parsed_hives.h is internal to platform/win32"},
      {"app/main.cpp", "quendrilax/ui/version.h", "app/main.cpp lies in no layer"},
      {"platform/ide/vbe.h", "platform/automation/call.h", "platform/ide/vbe.h lies in no layer"},
      {"quendrilax/ui/version.cpp", "version.h", "version.h lies in no layer"},
      {"hostile/x.cpp", "quendrilax/host/vbide.h", "hostile/x.cpp lies in no layer"},
  };
  for (const auto& c : cases) EXPECT_EQ(whyNot(c.from, c.to), c.whyNot) << c.from << " includes " << c.to;
}

TEST(Includes, AreTheQuotedAndAngledIncludeLines) {
  const auto includes = includesOf(
      "#include \"a/b.h\"\n"
      "#include <vector>\n"
      "\r\n"
      "  #  include \"c.h\"  // why\n"
      "// #include \"commented/out.h\"\n"
      "#include_next \"d.h\"\n"
      "#include \"unclosed.h\n"
      "#include <unclosed.h\n"
      "#include <platform/ide/model/vbe.h>\n"
      "#include \"last.h\"");
  const std::vector<std::tuple<size_t, std::string, bool>> expected{{1, "a/b.h", false},
                                                                    {2, "vector", true},
                                                                    {4, "c.h", false},
                                                                    {9, "platform/ide/model/vbe.h", true},
                                                                    {10, "last.h", false}};
  std::vector<std::tuple<size_t, std::string, bool>> found;
  found.reserve(includes.size());
  for (const Include& include : includes) found.emplace_back(include.line, include.path, include.angled);
  EXPECT_EQ(found, expected);
}

// An angled include of a file of the tree is checked like a quoted one: the brackets do not
// open a way past the layers. One of a system or library header lies in no layer and is left.
TEST(SourceTree, AnAngledIncludeOfTheTreeIsChecked) {
  const std::string text = "#include <platform/ide/model/vbe.h>\n#include <gtest/gtest.h>\n";
  std::vector<std::string> faults;
  for (const Include& include : includesOf(text))
    if (const std::string why = faultOf("quendrilax/processing/scanner.cpp", include); !why.empty())
      faults.push_back(why);
  EXPECT_THAT(faults, testing::ElementsAre("quendrilax/processing may not use platform/ide/model"));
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
      if (include.angled && !layerOf(include.path)) continue;  // a system or library header
      const std::string where = file + " line " + std::to_string(include.line) + ": " + include.path + ": ";
      if (!fs::is_regular_file(root / include.path))
        faults.push_back(where + "no such file from the top of the tree");
      else if (const std::string why = faultOf(file, include); !why.empty())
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
