/*
 * Checks that what init stores comes back through App and as the run time's project name, and that
 * Path names the executable's real folder.
 */
#include "platform/win32/app.h"

#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "platform/win32/machine.h"
#include "platform/win32/windows_path.h"

namespace win32 {
namespace {

TEST(App, InitSetsTitleVersionAndTheProjectName) {
  // App keeps its facts in the current Machine, so one is built before init is called.
  Machine machine;
  App::init("register", {"Quendrilax", 1, 0, 15, "(c) the makers"});
  EXPECT_EQ(App::Title(), "register");
  EXPECT_EQ(App::Version().Revision, 15);
  EXPECT_EQ(App::Version().LegalCopyright, "(c) the makers");
  EXPECT_EQ(vb::projectName(), "register");
}

TEST(App, PathIsTheProgramsFolderWrittenTheWindowsWay) {
  const std::string path = App::Path();
  EXPECT_EQ(path.find('/'), std::string::npos);
  // Translating the path back shows that the Windows form still names the same folder.
  EXPECT_EQ(resolveWindowsPath(path), std::filesystem::read_symlink("/proc/self/exe").parent_path());
  EXPECT_TRUE(std::filesystem::exists(resolveWindowsPath(path + "\\win32_test.exe")));
}

}  // namespace
}  // namespace win32
