// The add-in registers itself when it is run; register makes it known to the IDE.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/registry.h"
#include "platform/win32/windows_path.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"

namespace endtoend {
namespace {

namespace fs = std::filesystem;
using tests::support::program;

const std::string ClassId = "{7C3E9A41-5B2D-4F86-A1C7-2E9D0B6F4A13}";
const std::string LibraryId = "{7C3E9A42-5B2D-4F86-A1C7-2E9D0B6F4A13}";

// A missing entry reads as "(missing)", so a comparison fails and shows it. Data that is not a
// string makes std::get throw.
std::string registered(const std::string& path, const std::string& name = "") {
  const auto data = win32::registry::getValue(win32::HKEY_CLASSES_ROOT, path, name);
  return data ? std::get<std::string>(*data) : "(missing)";
}

// Googletest builds the fixture anew for each test, so every test gets its own FreshPlatformDir.
class Registration : public testing::Test {
 protected:
  tests::support::FreshPlatformDir platform;
  const fs::path addIn = program("Quendrilax");
};

TEST_F(Registration, RunByItselfTheAddInRegistersItsClassAndTypeLibrary) {
  const tests::support::ProgramRun run = tests::support::runProgram(addIn);
  ASSERT_EQ(run.status, 0);
  const std::string server = win32::windowsPathOf(fs::canonical(addIn));
  EXPECT_EQ(registered("Quendrilax.Connect"), "My Add-In");
  // Activation by name follows this chain: the programmatic identifier gives the class id, and the
  // class's LocalServer32 gives the executable to start.
  EXPECT_EQ(registered("Quendrilax.Connect\\CLSID"), ClassId);
  EXPECT_EQ(registered("CLSID\\" + ClassId), "My Add-In");
  EXPECT_EQ(registered("CLSID\\" + ClassId + "\\ProgID"), "Quendrilax.Connect");
  EXPECT_EQ(registered("CLSID\\" + ClassId + "\\LocalServer32"), server);
  EXPECT_EQ(registered("CLSID\\" + ClassId + "\\TypeLib"), LibraryId);
  EXPECT_EQ(registered("TypeLib\\" + LibraryId + "\\1.0"), "Sample AddIn Project");
  EXPECT_EQ(registered("TypeLib\\" + LibraryId + "\\1.0", "Name"), "Quendrilax");
  EXPECT_EQ(run.out, "");
}

TEST_F(Registration, RegisterWritesTheAddInListAndTheClassKeysText) {
  const tests::support::ProgramRun run = tests::support::runProgram(program("register"));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(tests::support::readFile(platform.path() / "Windows" / "vbaddin.ini"),
            "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n");
  // This text differs from the "My Add-In" that the add-in's own run leaves under the same key.
  EXPECT_EQ(registered("Quendrilax.Connect"), "Quendrilax");
  EXPECT_EQ(registered("Quendrilax.Connect\\CLSID"), ClassId);
  // The server is the add-in's executable, not register, the program that ran here.
  EXPECT_EQ(registered("CLSID\\" + ClassId + "\\LocalServer32"), win32::windowsPathOf(fs::canonical(addIn)));
  EXPECT_NE(run.out.find("Quendrilax has been registered in VB."), std::string::npos) << run.out;
}

// Other users of the machine may not read a user's settings: the platform folder that
// register makes, and everything in it, is this user's alone.
TEST_F(Registration, AFreshPlatformFolderAndItsFilesAreTheUsersAlone) {
  const fs::path fresh = platform.path() / "fresh";
  // A child process inherits the environment, so the variable has to be set before register
  // starts.
  const tests::support::ScopedEnv dir("PLATFORM_DIR", fresh.c_str());
  ASSERT_EQ(tests::support::runProgram(program("register")).status, 0);
  std::vector<std::string> seen;
  // The iterator does not descend, so each subfolder is listed by name; it throws if one is
  // missing.
  for (const fs::path& folder : {fresh, fresh / "registry", fresh / "Windows"}) {
    // Equality, not a mask: exactly 0700 here and 0600 for the files below, so one extra group or
    // other bit fails.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
      // Skips registry and Windows as entries of fresh; the outer loop checks them as folders.
      if (!entry.is_regular_file()) continue;
      seen.push_back(entry.path().filename());
      EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
    }
  }
  EXPECT_NE(std::ranges::find(seen, "vbaddin.ini"), seen.end());
  // The minimum shows that the loop had files whose permissions it could check.
  EXPECT_GE(seen.size(), 3u);  // the add-in list and the hives
}

}  // namespace
}  // namespace endtoend
