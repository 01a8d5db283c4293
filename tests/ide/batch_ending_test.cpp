// quendrilax-run that does not end as planned: its add-in stops answering mid-run, the run is
// interrupted by a signal, or an earlier run was killed. The tree is left as it was where a
// module was not done, and no temporary platform folder stays behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>

#include <map>

#include "platform/runtime/unique_fd.h"
#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

namespace fs = std::filesystem;

class BatchEnding : public IdeEndToEnd {
 protected:
  void SetUp() override {
    ASSERT_EQ(registerAddIn().status, 0);
    // The project's last module keeps the add-in busy for half a second.
    for (int i = 0; i < 30'000; ++i)
      big_ += "Sub P" + std::to_string(i) + "()\r\n    Debug.Print 1\r\n    Debug.Print 2\r\nEnd Sub\r\n";
    writeFile(project("Big.bas"), big_);
    writeFile(project("Example.vbp"), projectFile("Example.vbp") + "Module=Big; Big.bas\r\n");
    original_ = tree();
  }
  void TearDown() override {
    if (addIn_ != 0) kill(addIn_, SIGKILL);
  }

  // Every file of the project with its bytes.
  std::map<std::string, std::string> tree() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(project()))
      if (entry.is_regular_file()) files[entry.path().lexically_relative(project())] = tests::support::readFile(entry);
    return files;
  }
  // The run's temporary platform folders that are there.
  static std::vector<std::string> runFolders(const fs::path& temporary) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temporary))
      if (entry.path().filename().string().starts_with("quendrilax-run-")) names.push_back(entry.path().filename());
    return names;
  }
  tests::support::StartedProgram startRun(std::vector<std::string> args) const {
    return tests::support::StartedProgram(program("quendrilax-run"), std::move(args), project());
  }

  pid_t addIn_ = 0;
  std::string big_;
  std::map<std::string, std::string> original_;
  tests::support::TempDir temporary_;
  tests::support::ScopedEnv tmpdir_{"TMPDIR", temporary_.path().c_str()};
};

TEST_F(BatchEnding, AnAddInThatStopsAnsweringIsCutOffAndItsModuleLeftAsItIs) {
  auto run = startRun({"--addin-timeout", "2", "Example.vbp"});
  ASSERT_TRUE(run.awaitOutput("Working on Big")) << run.err();
  addIn_ = tests::support::childProcessOf(program("Quendrilax"), run.pid());
  ASSERT_NE(addIn_, 0);
  kill(addIn_, SIGSTOP);
  const Outcome ended = run.finish();
  EXPECT_EQ(ended.status, 2) << ended.err;
  EXPECT_NE(ended.err.find("the add-in Quendrilax.Connect is not responding: cut off after 2 seconds"),
            std::string::npos)
      << ended.err;
  EXPECT_NE(ended.err.find("quendrilax-run: Big: the add-in ended before the module was done; it is left as it is"),
            std::string::npos)
      << ended.err;
  EXPECT_EQ(ended.err.find("there is no window"), std::string::npos) << ended.err;
  EXPECT_TRUE(projectFile("Big.bas") == big_);  // not printed: it is long
  EXPECT_NE(projectFile("Module1.bas").find("Private Const msMODULE As String = \"Module1\""), std::string::npos);
  EXPECT_EQ(runFolders(temporary_.path()), std::vector<std::string>{});
}

// The signal ends the run at once, with nothing saved: Big was being worked on, and the others
// were done but not yet saved. A second signal is not needed.
TEST_F(BatchEnding, ASignalMidRunLeavesTheTreeAndTheTemporaryFoldersAsTheyWere) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    auto run = startRun({"Example.vbp"});
    ASSERT_TRUE(run.awaitOutput("Working on Big")) << run.err();
    run.signal(number);
    const Outcome ended = run.finish();
    EXPECT_EQ(ended.status, -1) << ended.err;  // ended by the signal
    EXPECT_NE(ended.err.find("interrupted by SIG"), std::string::npos) << ended.err;
    EXPECT_TRUE(tree() == original_);
    EXPECT_EQ(runFolders(temporary_.path()), std::vector<std::string>{});
  }
}

// A run killed outright leaves its folder; the next run removes it, but not the folder of a
// run that still lives, whose lock it holds.
TEST_F(BatchEnding, TheFolderOfAKilledRunIsRemovedByTheNext) {
  const fs::path killed = temporary_.path() / "quendrilax-run-k1lled",
                 living = temporary_.path() / "quendrilax-run-l1ving";
  for (const fs::path& folder : {killed, living}) writeFile(folder / "owned", "");
  const vb::UniqueFd held(::open(living.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
  const Outcome checked = run(program("quendrilax-run"), {"--check", "Module1.bas"});
  EXPECT_EQ(checked.status, 1) << checked.err;
  EXPECT_EQ(runFolders(temporary_.path()), std::vector<std::string>{"quendrilax-run-l1ving"});
}

TEST_F(BatchEnding, AMissingTemporaryDirectoryIsAnErrorNamingIt) {
  const std::string missing = "TMPDIR=" + (temporary_.path() / "gone").string();
  const Outcome failed = run("/usr/bin/env", {missing, program("quendrilax-run"), "--check", "Module1.bas"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("the temporary directory " + (temporary_.path() / "gone").string() + " is missing"),
            std::string::npos)
      << failed.err;
}

}  // namespace
}  // namespace ide::endtoend
