/*
 * Checks that a Machine takes its folder from the environment as it is built, and that the default
 * lies under HOME.
 */
#include "platform/win32/platform_dir.h"

#include <gtest/gtest.h>

#include "platform/win32/machine.h"
#include "tests/support/scratch.h"

namespace win32 {
namespace {

using tests::support::ScopedEnv;

TEST(PlatformDir, ComesFromTheEnvironmentAsTheMachineIsBuiltOrDefaultsUnderHome) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv dir("PLATFORM_DIR", "/tmp/state");
    Machine machine;
    // This change must not show, since the Machine fixed its folder in its constructor.
    ScopedEnv later("PLATFORM_DIR", "/tmp/elsewhere");
    EXPECT_EQ(platformDir(), "/tmp/state");
    EXPECT_EQ(windowsDir(), "/tmp/state/Windows");
  }
  ScopedEnv unset("PLATFORM_DIR", nullptr);
  EXPECT_EQ(platformDirOfEnvironment(), "/home/someone/.local/share/vbplatform");
}

}  // namespace
}  // namespace win32
