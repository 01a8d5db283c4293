/*
 * Settings are saved and read through the public calls, with a direct look into the hive to
 * confirm where they lie, that stored empty text differs from a missing value, and that errors are
 * raised.
 */
#include "platform/win32/settings.h"

#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "platform/win32/registry.h"
#include "tests/support/scratch.h"

namespace win32 {
namespace {

using tests::support::FreshPlatformDir;
using tests::support::writeFile;

class Settings : public ::testing::Test {
 protected:
  FreshPlatformDir platform;
};

TEST_F(Settings, AMissingKeyGivesTheDefault) {
  EXPECT_EQ(GetSetting("Quendrilax", "Settings", "DisplayOnConnect", "0"), "0");
  EXPECT_EQ(GetSetting("Quendrilax", "Settings", "Header"), "");
}

TEST_F(Settings, ASavedSettingLiesUnderTheVbProgramSettingsKey) {
  SaveSetting("Quendrilax", "Settings", "Header", "'\r\n' %n\t\"x\"\r\n");
  SaveSetting("Quendrilax", "Settings", "DisplayOnConnect", "1");
  // Other case, same value: this overwrites the "1" with empty text.
  SaveSetting("Quendrilax", "settings", "displayonconnect", "");
  EXPECT_EQ(GetSetting("QUENDRILAX", "Settings", "Header", "-"), "'\r\n' %n\t\"x\"\r\n");
  // The empty text was stored, so the default "0" must not take its place.
  EXPECT_EQ(GetSetting("Quendrilax", "Settings", "DisplayOnConnect", "0"), "");
  EXPECT_EQ(registry::getValue(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Quendrilax\\Settings",
                               "DisplayOnConnect"),
            registry::Data(""));
}

TEST_F(Settings, EmptyNamesRaiseInvalidProcedureCall) {
  // Each row empties one of the three names, so each check in settingsKey is met alone.
  for (auto [app, section, key] : {std::tuple{"", "S", "K"}, {"A", "", "K"}, {"A", "S", ""}}) {
    try {
      SaveSetting(app, section, key, "x");
      ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 5);
    }
    EXPECT_THROW(GetSetting(app, section, key), vb::Error);
  }
}

TEST_F(Settings, ADamagedHiveIsAnErrorNotTheDefault) {
  // This is no valid hive line, so the read raises; answering with the default would hide the
  // damage.
  writeFile(registry::hiveFile(HKEY_CURRENT_USER), "garbage\n");
  EXPECT_THROW(GetSetting("Quendrilax", "Settings", "Header", "default"), vb::Error);
}

}  // namespace
}  // namespace win32
