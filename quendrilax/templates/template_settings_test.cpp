/*
 * Runs Settings in both directions against a scratch store and compares the holder with what the
 * store contains. The cases cover an empty store, a full round trip, a partly filled store and an
 * unreadable one.
 */
#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "platform/win32/registry.h"
#include "platform/win32/settings.h"
#include "quendrilax/templates/template_texts.h"
#include "tests/support/scratch.h"

namespace quendrilax {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // Each test begins without stored settings, which the first-run test depends on.
  tests::support::FreshPlatformDir platform;
  Templates templates;
};

TEST_F(SettingsTest, AFirstRunKeepsTheDefaults) {
  Settings(vb::True, templates);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(templates.txt(i), Templates::defaultText(i)) << i;
}

// Tabs, quotes, line ends and a non-ASCII letter must survive the trip, and so must an empty text.
TEST_F(SettingsTest, SavedTemplatesComeBackUnchanged) {
  templates.txt(Templates::Header) = "\t' %n\r\n\t\"quoted\" ä\r\n";
  templates.txt(Templates::Footer) = "";
  templates.txt(Templates::Module) = "' %o\r\n";
  templates.txt(Templates::ErrorHandler) = "not kept";
  Settings(vb::False, templates);

  EXPECT_EQ(win32::GetSetting("Quendrilax", "Settings", "Header"), "\t' %n\r\n\t\"quoted\" ä\r\n");
  // The fallback "missing" tells a stored empty text from an absent key.
  EXPECT_EQ(win32::GetSetting("Quendrilax", "Settings", "Footer", "missing"), "");
  EXPECT_EQ(win32::GetSetting("Quendrilax", "Settings", "Module"), "' %o\r\n");

  // A fresh holder starts with the defaults, so the edited texts can only have come from the
  // store.
  Templates loaded;
  Settings(vb::True, loaded);
  EXPECT_EQ(loaded.txt(Templates::Header), templates.txt(Templates::Header));
  EXPECT_EQ(loaded.txt(Templates::Footer), "");  // stored empty: empty, not the default
  EXPECT_EQ(loaded.txt(Templates::Module), "' %o\r\n");
  EXPECT_EQ(loaded.txt(Templates::ErrorHandler), Templates::defaultText(Templates::ErrorHandler));
}

TEST_F(SettingsTest, AMissingKeyKeepsTheBoxsText) {
  win32::SaveSetting("Quendrilax", "Settings", "Footer", "stored footer");
  templates.txt(Templates::Header) = "edited header";
  Settings(vb::True, templates);
  EXPECT_EQ(templates.txt(Templates::Header), "edited header");
  EXPECT_EQ(templates.txt(Templates::Footer), "stored footer");
}

// Garbage in the hive file makes both loading and saving fail.
TEST_F(SettingsTest, AFailingStoreRaisesWithTheRoutinesName) {
  tests::support::writeFile(win32::registry::hiveFile(win32::HKEY_CURRENT_USER), "garbage\n");
  for (vb::Boolean bLoad : {vb::True, vb::False}) {
    try {
      Settings(bLoad, templates);
      ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
      EXPECT_TRUE(e.source().ends_with("..frmAddIn.Settings")) << e.source();
    }
  }
  // The load failed before it could replace a text, and the save does not alter the holder.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(templates.txt(i), Templates::defaultText(i));
}

}  // namespace
}  // namespace quendrilax
