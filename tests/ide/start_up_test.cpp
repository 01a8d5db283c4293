// The IDE's start-up when an add-in of the add-in list cannot be connected: it says why on
// standard error and goes on without it. QxTest.Server, the automation tests' server, stands
// in for an add-in that has no IDTExtensibility.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/win32/registry.h"
#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

namespace fs = std::filesystem;

class StartUp : public IdeEndToEnd {
 public:
  void listAddIn(std::string_view line) const {
    writeFile(platformDir() / "Windows/vbaddin.ini", "[Add-Ins32]\r\n" + std::string(line) + "\r\n");
  }
  // The test server registers itself from where it lies.
  void registerTestServer(const fs::path& server) const { ASSERT_EQ(run(server, {}).status, 0); }
};

TEST_F(StartUp, AnAddInThatCannotBeConnectedIsReportedAndTheIdeGoesOn) {
  const struct {
    std::string name;
    std::function<void(const StartUp&)> setUp;
    std::string said;  // a part of standard error; empty: nothing said
  } cases[] = {
      {"not registered", [](const StartUp& t) { t.listAddIn("Nobody.Connect=1"); },
       "start-up: Nobody.Connect cannot be created: it is not registered (its registration program, such as "
       "register, makes it known)\n"},
      {"listed with 0", [](const StartUp& t) { t.listAddIn("Nobody.Connect=0"); }, ""},
      {"no IDTExtensibility",
       [](const StartUp& t) {
         t.registerTestServer(program("automation_test_server"));
         t.listAddIn("QxTest.Server=1");
       },
       "start-up: QxTest.Server: Error 438: Object doesn't support this property or method"},
      {"its executable is missing",
       [](const StartUp& t) {
         const fs::path copy = t.platformDir() / "Program Files/automation_test_server";
         fs::create_directories(copy.parent_path());
         fs::copy_file(program("automation_test_server"), copy);
         t.registerTestServer(copy);
         fs::remove(copy);
         t.listAddIn("QxTest.Server=1");
       },
       "start-up: QxTest.Server cannot be created: its server "},
      {"a damaged add-in list",
       [](const StartUp& t) {
         StartUp::writeFile(t.platformDir() / "Windows/vbaddin.ini",
                            std::string("[Add-Ins32]\r\nQxTest.Server=1\r\n\0\r\n", 32));
       },
       "start-up: the add-in list cannot be read, no add-in is connected: "},
      {"an add-in list in UTF-16",
       [](const StartUp& t) {
         std::string utf16 = "\xFF\xFE";
         for (char c : std::string_view("[Add-Ins32]\r\nNobody.Connect=1\r\n")) utf16.append(1, c).append(1, '\0');
         StartUp::writeFile(t.platformDir() / "Windows/vbaddin.ini", utf16);
       },
       "start-up: Nobody.Connect cannot be created: it is not registered"},
      {"a damaged hive",
       [](const StartUp& t) {
         t.listAddIn("QxTest.Server=1");
         StartUp::writeFile(win32::registry::hiveFile(win32::HKEY_CLASSES_ROOT), "[Damaged\n");
       },
       win32::registry::hiveFile(win32::HKEY_CLASSES_ROOT).filename().string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(platformDir());
    fs::create_directories(platformDir());
    c.setUp(*this);
    const Outcome started = ide({"components", "windows"});
    EXPECT_EQ(started.status, 0);
    EXPECT_EQ(started.out,
              "frmMain\tForm\nModule1\tModule\nCustomer\tClass\nMDIMain\tMDIForm\nLedger\tModule\nNative\tModule\nDrawi"
              "ng\tModule\n");
    if (c.said.empty())
      EXPECT_EQ(started.err, "");
    else
      EXPECT_NE(started.err.find(c.said), std::string::npos) << started.err;
  }
}

// The add-in's program starts while the project loads; a project that cannot be opened ends
// it unasked, and it says nothing.
TEST_F(StartUp, TheAddInStartedWhileAProjectThatCannotBeOpenedLoadsEndsSilently) {
  ASSERT_EQ(registerAddIn().status, 0);
  const Outcome started = run(program("ide"), {"Missing.vbp"});
  EXPECT_EQ(started.status, 1);
  EXPECT_EQ(started.err, "ide: Missing.vbp: file not found\n");
  for (int i = 0; i < 400 && processOf(program("Quendrilax"), platformDir()) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(processOf(program("Quendrilax"), platformDir()), 0);
}

}  // namespace
}  // namespace ide::endtoend
