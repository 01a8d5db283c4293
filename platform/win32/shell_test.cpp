/*
 * Starts small shell scripts through Shell from a temporary folder and checks process id, exit
 * status and error numbers. A script built by program writes a file named mark when it runs, so
 * ran tells a real start from a refused one. Paths pass through windowsPathOf first, so each start
 * also depends on Windows names being resolved. Shell returns without the exit status, which
 * waitForExit then supplies within a time bound.
 */
#include "platform/win32/shell.h"

#include <signal.h>

#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "platform/win32/windows_path.h"
#include "tests/support/raised.h"
#include "tests/support/scratch.h"

namespace win32 {
namespace {

using tests::support::TempDir;
using tests::support::writeFile;

using namespace std::chrono_literals;

class Shelling : public ::testing::Test {
 protected:
  // A program in the temporary folder that leaves a mark and exits with the given status.
  std::filesystem::path program(const std::string& name, int status) {
    auto file = dir.path() / name;
    writeFile(file, "#!/bin/sh\necho ran > \"" + (dir.path() / "mark").string() + "\"\nexit " + std::to_string(status) +
                        "\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
  }
  static int32_t shellError(std::string_view path, int16_t style = vbMinimizedFocus) {
    return tests::support::raisedBy([&] { Shell(path, style); }).number;
  }
  bool ran() const { return std::filesystem::exists(dir.path() / "mark"); }

  TempDir dir;
};

TEST_F(Shelling, StartsTheProgramByItsWindowsPathAndWaitsForIt) {
  program("Quendrilax", 3);
  // Nothing in the folder has the extension exe, so the short name has to match again without it:
  // quendr~1 is then the first entry beginning with "quendr", Quendrilax.
  const int32_t pid = Shell(windowsPathOf(dir.path()) + "\\quendr~1.exe", vbMinimizedFocus);
  EXPECT_GT(pid, 0);
  EXPECT_EQ(waitForExit(pid, 10s), 3);
  EXPECT_TRUE(ran());
}

TEST_F(Shelling, AProgramStillRunningIsNotWaitedForBeyondTheBound) {
  const auto file = dir.path() / "sleeper";
  // exec keeps the process id, so the signal sent below hits sleep itself and not a shell waiting
  // for it.
  writeFile(file, "#!/bin/sh\nexec sleep 5\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  const int32_t pid = Shell(windowsPathOf(file));
  EXPECT_EQ(waitForExit(pid, 0ms), std::nullopt);
  ::kill(pid, SIGKILL);
  // Death by a signal is reported as 128 plus the signal number, here 128 + 9 = 137.
  EXPECT_EQ(waitForExit(pid, 10s), 128 + SIGKILL);
}

TEST_F(Shelling, WhatCannotStartRaises) {
  program("tool", 0);
  writeFile(dir.path() / "plain.txt", "text");
  const std::string d = windowsPathOf(dir.path());
  EXPECT_EQ(shellError(d + "\\missing.exe"), 53);
  EXPECT_EQ(shellError(""), 53);
  EXPECT_EQ(shellError(d + "\\tool; touch injected"), 53);  // a path, never a command line
  EXPECT_EQ(shellError(d + "\\tool \"x\""), 53);
  EXPECT_EQ(shellError(d + "\\plain.txt"), 5);  // not executable
  EXPECT_EQ(shellError(d), 5);                  // a folder
  EXPECT_EQ(shellError(d + "\\tool", 5), 5);    // no such window style
  EXPECT_EQ(shellError(d + "\\tool", 7), 5);
  EXPECT_FALSE(ran());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "injected"));
}

}  // namespace
}  // namespace win32
