#include "platform/win32/windows_path.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace win32 {
namespace {

using tests::support::TempDir;
using tests::support::writeFile;

TEST(WindowsPath, MapsBackslashesCaseAndShortNames) {
  TempDir dir;
  const auto& root = dir.path();
  for (const char* file : {"Tools/Quendrilax", "Tools/quendra.txt", "Tools/Quendrilax.log", "Tools/QuendroZ",
                           "Tools/Setup.exe", "Tools/Other", "Docs/Read Me.TXT"})
    writeFile(root / file, "");
  const std::string r = windowsPathOf(root);
  const struct {
    std::string windows;
    std::string expected;  // below root
  } cases[] = {
      {r + "\\Tools\\Quendrilax", "Tools/Quendrilax"},
      {r + "\\TOOLS\\quendrilax", "Tools/Quendrilax"},      // case ignored
      {r + "/tools/QUENDRILAX", "Tools/Quendrilax"},        // forward slashes too
      {r + "\\Tools\\Quendrilax.exe", "Tools/Quendrilax"},  // programs carry no extension
      {r + "\\Tools\\quendr~1.exe", "Tools/Quendrilax"},    // first without extension
      {r + "\\Tools\\quendr~2.exe", "Tools/QuendroZ"},      // second, by name with case ignored
      {r + "\\Tools\\quendr~3.exe", "Tools/quendr~3.exe"},  // no third
      {r + "\\Tools\\QUENDR~1.TXT", "Tools/quendra.txt"},
      {r + "\\Tools\\quendr~2.log", "Tools/quendr~2.log"},
      {r + "\\Tools\\Setup.exe", "Tools/Setup.exe"},  // exists as written
      {r + "\\docs\\read me.txt", "Docs/Read Me.TXT"},
      {r + "\\Missing\\Quendrilax", "Missing/Quendrilax"},  // kept as written from the first miss on
      {r + "\\Tools\\new.ini", "Tools/new.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(resolveWindowsPath(c.windows), root / c.expected);
  }
}

TEST(WindowsPath, WindowsFormUsesBackslashes) {
  EXPECT_EQ(windowsPathOf("/work/build/bin"), "\\work\\build\\bin");
  EXPECT_EQ(resolveWindowsPath("\\"), "/");
}

}  // namespace
}  // namespace win32
