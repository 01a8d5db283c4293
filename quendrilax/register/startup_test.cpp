/*
 * Tests SetKeyValue against a registry in a fresh platform folder, reading values back through
 * win32::registry. The failure cases check the text and the source of the raised error, which show
 * how far the call had got.
 */
#include "quendrilax/register/startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "platform/win32/advapi32.h"
#include "tests/support/scratch.h"

namespace quendrilax::Startup {
namespace {

using ::testing::HasSubstr;
using win32::registry::Data;

class StartupModule : public ::testing::Test {
 protected:
  tests::support::FreshPlatformDir platform;
};

TEST_F(StartupModule, SetKeyValueWritesTextAndNumbersIntoAnExistingKey) {
  // The key has to be there first, as SetKeyValue opens it without creating it.
  win32::registry::setValue(win32::HKEY_CLASSES_ROOT, "Quendrilax.Connect", "", "My Add-In");
  SetKeyValue("Quendrilax.Connect", "", vb::Variant("Quendrilax"), win32::REG_SZ, win32::HKEY_CLASSES_ROOT);
  // The key is spelled in another case than above, and the value is read back below as "größe":
  // neither name depends on case. The accents and the euro sign must survive the way through ANSI
  // text.
  SetKeyValue("quendrilax.connect", "Größe", vb::Variant("été €"), win32::REG_SZ, win32::HKEY_CLASSES_ROOT);
  SetKeyValue("Quendrilax.Connect", "N", vb::Variant(int32_t{-1}), win32::REG_DWORD, win32::HKEY_CLASSES_ROOT);
  EXPECT_EQ(win32::registry::getValue(win32::HKEY_CLASSES_ROOT, "Quendrilax.Connect", ""), Data("Quendrilax"));
  EXPECT_EQ(win32::registry::getValue(win32::HKEY_CLASSES_ROOT, "Quendrilax.Connect", "größe"), Data("été €"));
  EXPECT_EQ(win32::registry::getValue(win32::HKEY_CLASSES_ROOT, "Quendrilax.Connect", "N"), Data(uint32_t{0xFFFFFFFF}));
}

TEST_F(StartupModule, FailuresRaiseWithTheKeyTheCodeAndTheWayUp) {
  try {
    SetKeyValue("Quendrilax.Connect", "", vb::Variant("Quendrilax"), win32::REG_SZ, win32::HKEY_CLASSES_ROOT);
    // Reached only if nothing was raised; without it a silent success would pass the test.
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_THAT(e.description(), HasSubstr("HKEY_CLASSES_ROOT\\Quendrilax.Connect (Windows error 2"));
    EXPECT_THAT(e.source(), ::testing::EndsWith("..Startup.SetKeyValue"));
  }
  EXPECT_FALSE(win32::registry::keyExists(win32::HKEY_CLASSES_ROOT, "Quendrilax.Connect"));

  win32::registry::setValue(win32::HKEY_CLASSES_ROOT, "K", "", "x");
  try {
    // The key opens, so the refusal comes from SetValueEx, whose code 87 SetKeyValue turns into
    // the error.
    SetKeyValue("K", "", vb::Variant("x"), 3, win32::HKEY_CLASSES_ROOT);  // no such data type here
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_THAT(e.description(), HasSubstr("Cannot set the default value of HKEY_CLASSES_ROOT\\K (Windows error 87"));
  }
  try {
    SetKeyValue("K", "N", vb::Variant("not a number"), win32::REG_DWORD, win32::HKEY_CLASSES_ROOT);
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::err::TypeMismatch);
    // The conversion fails inside SetValueEx, so both procedures appear in the source, the inner
    // one first.
    EXPECT_THAT(e.source(), ::testing::EndsWith("..Startup.SetValueEx..Startup.SetKeyValue"));
  }
}

}  // namespace
}  // namespace quendrilax::Startup
