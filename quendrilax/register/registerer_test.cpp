#include "quendrilax/register/registerer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/desktop.h"
#include "platform/forms/headless_display.h"
#include "platform/forms/screen.h"
#include "platform/runtime/error.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"

namespace quendrilax::registerer {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using tests::support::ProgramRun;
using tests::support::readFile;
using tests::support::runProgram;
using tests::support::writeFile;

class ErrorBox : public ::testing::Test {
 protected:
  // Declared before the desktop, whose initializer uses it. The test keeps this pointer so that it
  // can read the boxes after ShowError returns.
  std::shared_ptr<forms::HeadlessDisplay> display = std::make_shared<forms::HeadlessDisplay>();
  forms::Desktop desktop{vb::Variant(display)};
};

TEST_F(ErrorBox, ShowsTheCurrentErrorWithItsOrigin) {
  // The last case has the number of errAddInListNotWritten: -2147221504 + 1 = -2147221503. Its
  // empty description and source still keep their labels, while an empty message drops its line.
  const struct {
    vb::Error error;
    std::string message;
    std::string text;
  } cases[] = {
      {{5, "D", "S"}, "", "Error: 5\rDescription: D\rSource: S\r\rFrom: registerer.Main"},
      {{53, "File not found", "register"},
       "M",
       "Error: 53\rDescription: File not found\rSource: register\r\rMessage: M\rFrom: registerer.Main"},
      {{-2147221503, "", ""}, "", "Error: -2147221503\rDescription: \rSource: \r\rFrom: registerer.Main"},
  };
  for (const auto& c : cases) {
    vb::Err() = c.error;
    // Forgets the box of the case before, so that the count of one below holds for each round.
    display->clear();
    ShowError(c.message, "registerer", "Main");
    ASSERT_EQ(display->messageBoxes().size(), 1u);
    EXPECT_EQ(display->messageBoxes()[0].prompt, c.text);
    // vbExclamation is 48 and vbOKOnly is 0, so the combined style is 48.
    EXPECT_EQ(display->messageBoxes()[0].style, 48);
    EXPECT_EQ(display->messageBoxes()[0].title, "Error");
  }
}

TEST_F(ErrorBox, PutsBackTheDefaultPointerOnlyWhenItIsNotShown) {
  forms::screen().setMousePointer(forms::vbDefault);
  // Counts assignments rather than comparing pointers, since setting the default again would leave
  // the same pointer and go unnoticed.
  const int changes = forms::screen().pointerChanges();
  ShowError("", "registerer", "Main");
  EXPECT_EQ(forms::screen().pointerChanges(), changes);
  forms::screen().setMousePointer(forms::vbHourglass);
  ShowError("", "registerer", "Main");
  EXPECT_EQ(forms::screen().MousePointer(), forms::vbDefault);
}

// The built register program, run from a folder of its own in a fresh platform state.
class RegisterProgram : public ::testing::Test {
 protected:
  // The tool looks for the add-in in its own folder, so it is copied out of the build folder. It
  // then finds only what a test puts beside it.
  void SetUp() override {
    bin = tests::support::programFolder();
    fs::copy_file(bin / "register", tools.path() / "register");
  }

  // The stand-in add-in under the given name in the tool's folder.
  void addAddIn(const std::string& name) { fs::copy_file(bin / "register_test_addin", tools.path() / name); }

  struct Result {
    int status = -1;
    std::string output;
  };
  Result run() {
    const ProgramRun run = runProgram(tools.path() / "register");
    return {run.status, run.out};
  }

  std::string started() const { return readFile(platform.path() / "started.log"); }
  static std::optional<win32::registry::Data> classKeyText() {
    return win32::registry::getValue(win32::HKEY_CLASSES_ROOT, "Quendrilax.Connect", "");
  }
  // The tool names the file without a folder, and the list is then expected in the Windows
  // directory of the platform folder.
  fs::path ini() const { return platform.path() / "Windows" / "vbaddin.ini"; }

  // The form in which a box appears in the program's output. Lines end in \n here, although
  // ShowError builds its text with \r, which the ErrorBox tests check.
  static std::string box(const std::string& title, int style, const std::string& text) {
    return "[MsgBox \"" + title + "\" style " + std::to_string(style) + "]\n" + text + "\n[end]\n";
  }
  static inline const std::string kSuccess =
      box("register", 0, "Quendrilax has been registered in VB.  It will appear next time you start VB.");

  tests::support::FreshPlatformDir platform;
  tests::support::TempDir tools;
  fs::path bin;
};

TEST_F(RegisterProgram, TheShortNameStartsAndTheLongNameIsNotTried) {
  addAddIn("Quendrilax");
  const Result r = run();
  EXPECT_EQ(r.output, kSuccess);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(started(), "Quendrilax\n");  // one start
  EXPECT_EQ(readFile(ini()), "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n");
  EXPECT_EQ(classKeyText(), win32::registry::Data("Quendrilax"));  // set after the add-in's own text
}

TEST_F(RegisterProgram, WhenTheShortNameCannotStartTheLongNameRunsSilently) {
  // Shares the first six letters, "Quendr", with the add-in, which is how the short name can lead
  // to this file instead. As it is no program, the first start fails and the long name must do the
  // work.
  writeFile(tools.path() / "Quendra", "not a program");  // what quendr~1.exe now names
  addAddIn("Quendrilax");
  const Result r = run();
  EXPECT_EQ(r.output, kSuccess);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(started(), "Quendrilax\n");
  EXPECT_EQ(classKeyText(), win32::registry::Data("Quendrilax"));
}

TEST_F(RegisterProgram, WithoutTheAddInOneErrorBoxAndNoSuccess) {
  const Result r = run();
  // The error is that of the second start, passed up unchanged. StartAddIn has no trap of its own,
  // so the source is just "register" with no procedure added.
  EXPECT_EQ(r.output,
            box("Error", 48, "Error: 53\nDescription: File not found\nSource: register\n\nFrom: registerer.Main"));
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(readFile(ini()), "[Add-Ins32]\r\nQuendrilax.Connect=1\r\n");  // still written
  // Neither the add-in nor the tool has created the key, as the run stopped before SetKeyValue.
  EXPECT_EQ(classKeyText(), std::nullopt);
}

TEST_F(RegisterProgram, AnExistingLineGetsTheValueOneAndOtherLinesStay) {
  addAddIn("Quendrilax");
  writeFile(ini(), "[Add-Ins32]\r\nOther.Connect=0\r\nQuendrilax.Connect=0\r\n\r\n[Other]\r\nx=y\r\n");
  EXPECT_EQ(run().status, 0);
  EXPECT_EQ(readFile(ini()), "[Add-Ins32]\r\nOther.Connect=0\r\nQuendrilax.Connect=1\r\n\r\n[Other]\r\nx=y\r\n");
}

TEST_F(RegisterProgram, AnAddInThatDoesNotRegisterIsReported) {
  addAddIn("Quendrilax");
  // With "no key" the add-in ends with status 0, so the failure only shows when SetKeyValue opens
  // the key, and its name is added to the source. With "exit 1" StartAddIn raises before that, and
  // the source stays "register".
  const struct {
    const char* behaviour;
    const char* description;
    const char* source;
  } cases[] = {
      {"no key",
       "Cannot open the registry key HKEY_CLASSES_ROOT\\Quendrilax.Connect (Windows error 2: The system cannot find "
       "the file specified.)",
       "register..Startup.SetKeyValue"},
      {"exit 1", "Quendrilax ended with exit status 1 while registering", "register"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    tests::support::ScopedEnv mode("QX_TEST_ADDIN", c.behaviour);
    const Result r = run();
    EXPECT_THAT(r.output, HasSubstr(std::string("Description: ") + c.description + "\nSource: " + c.source +
                                    "\n\nFrom: registerer.Main\n[end]\n"));
    EXPECT_THAT(r.output, Not(HasSubstr("has been registered")));
    EXPECT_NE(r.status, 0);
    // Also shows that SetKeyValue does not create the key it misses, and that the first case
    // leaves nothing behind for the second.
    EXPECT_EQ(classKeyText(), std::nullopt);
  }
}

TEST_F(RegisterProgram, AnAddInListThatCannotBeWrittenStopsTheRun) {
  addAddIn("Quendrilax");
  fs::create_directories(ini());  // a folder where the list should be
  const Result r = run();
  EXPECT_THAT(r.output, HasSubstr("Description: Cannot write Quendrilax.Connect=1 into section Add-Ins32 of "
                                  "vbaddin.ini (Windows error 5: Access is denied.)\nSource: "
                                  "register..registerer.AddToINI\n\nFrom: registerer.Main\n[end]\n"));
  EXPECT_THAT(r.output, Not(HasSubstr("has been registered")));
  EXPECT_NE(r.status, 0);
  // The list is written before the add-in is started, so a failure there must leave no start log
  // at all.
  EXPECT_FALSE(fs::exists(platform.path() / "started.log"));  // nothing started
}

TEST_F(RegisterProgram, AClassKeyThatCannotBeWrittenIsReported) {
  addAddIn("Quendrilax");
  tests::support::ScopedEnv mode("QX_TEST_ADDIN", "damage hive");
  const Result r = run();
  EXPECT_THAT(r.output, HasSubstr("Description: Cannot open the registry key HKEY_CLASSES_ROOT\\Quendrilax.Connect "
                                  "(Windows error 1015: The registry is corrupted.)"));
  EXPECT_THAT(r.output, Not(HasSubstr("has been registered")));
  EXPECT_NE(r.status, 0);
  // The damaged file must be left as it was found, not replaced by a new one holding only the
  // tool's value.
  EXPECT_EQ(readFile(win32::registry::hiveFile(win32::HKEY_CLASSES_ROOT)), "[Damaged\n");
}

}  // namespace
}  // namespace quendrilax::registerer
