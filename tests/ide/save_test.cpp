// Saving a processed module through the IDE where the file is more than a plain file: read
// only, owned by someone, reached through a link, beside a save that was killed, saved by two
// sessions at once, with CR line ends or a lone CR at its end, or in a code page that holds a
// character twice.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "tests/ide/programs.h"

namespace ide::endtoend {
namespace {

namespace fs = std::filesystem;

// These tests run the ide program as a separate process and judge a save from outside: by exit
// status, by standard error, and by the bytes, mode, owner, links and names found on disk
// afterwards. The add-in is registered first, because the commands go through its menu entry and
// its window. Most tests change the file's circumstances and then run the one command list for
// Module1. The test of two sessions sends the same steps by hand, so that it controls when each
// session saves, and the last tests write a project of their own to control the module's exact
// bytes.
const std::vector<std::string> ProcessModule1AndSave{"code Module1", "menu Add-Ins Quendrilax",
                                                     "click frmAddIn \"&Quendrilax\"", "save"};

class Saving : public IdeEndToEnd {
 protected:
  void SetUp() override { ASSERT_EQ(registerAddIn().status, 0); }
  // Tells a processed Module1 by the constant that processing adds. The module's name is part of
  // the text searched for, so this serves no other module; the tests of module M search for their
  // own constant.
  static bool processed(const fs::path& file) {
    return tests::support::readFile(file).find("Private Const msMODULE As String = \"Module1\"") != std::string::npos;
  }
  // The names are sorted because a directory iterator gives them in no particular order. Names
  // that begin with a dot are included, so a temporary file left by a save shows up in a
  // comparison.
  static std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Saving, AReadOnlyModuleIsRefusedWithPermissionDeniedAndLeftAsItWas) {
  const std::string before = projectFile("Module1.bas");
  // Replacing a file by a rename needs write permission on the folder only, and root may write to
  // a file of mode 0444. The refusal expected here therefore has to come from looking at the
  // file's mode.
  fs::permissions(project("Module1.bas"), fs::perms(0444));
  const Outcome saved = ide(ProcessModule1AndSave);
  EXPECT_EQ(saved.status, 1);
  EXPECT_NE(saved.err.find("Permission denied: Module1.bas is read-only; not written"), std::string::npos) << saved.err;
  EXPECT_EQ(projectFile("Module1.bas"), before);
  EXPECT_EQ(fs::status(project("Module1.bas")).permissions(), fs::perms(0444));
}

TEST_F(Saving, ASavedModuleKeepsItsModeAndOwner) {
  fs::permissions(project("Module1.bas"), fs::perms(0640));
  // Only a privileged process may give a file to another owner, so the owner is set and checked
  // under root only; the mode is checked for every user.
  const bool mayGiveAway = ::geteuid() == 0;
  if (mayGiveAway) {
    ASSERT_EQ(::chown(project("Module1.bas").c_str(), 4321, 4322), 0);
  }
  const Outcome saved = ide(ProcessModule1AndSave);
  EXPECT_EQ(saved.err, "");
  EXPECT_TRUE(processed(project("Module1.bas")));
  struct stat st {};
  ASSERT_EQ(::stat(project("Module1.bas").c_str(), &st), 0);
  // st_mode also holds the file's type: a regular file of mode 0640 has 0100640, and the mask
  // 07777 leaves 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (mayGiveAway) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
}

TEST_F(Saving, AModuleSharedThroughASymbolicLinkStaysShared) {
  const fs::path shared = project("../shared/Module1.bas");
  fs::create_directories(shared.parent_path());
  fs::rename(project("Module1.bas"), shared);
  // A relative link target is resolved from the folder that holds the link, not from the working
  // directory, so this names the same file as shared.
  fs::create_symlink("../shared/Module1.bas", project("Module1.bas"));
  const Outcome saved = ide(ProcessModule1AndSave);
  EXPECT_EQ(saved.err, "");
  EXPECT_TRUE(fs::is_symlink(project("Module1.bas")));
  EXPECT_TRUE(processed(shared));
  // The folder of the link's target must hold the module alone, with no temporary file beside it.
  EXPECT_EQ(namesIn(shared.parent_path()), std::vector<std::string>{"Module1.bas"});
}

TEST_F(Saving, AModuleWithASecondHardLinkIsRefusedAndStaysShared) {
  const std::string before = projectFile("Module1.bas");
  // Both names now lead to one file. A new file renamed over Module1.bas would leave Shared.bas
  // with the old text, which is why a refusal is expected.
  fs::create_hard_link(project("Module1.bas"), project("../Shared.bas"));
  const Outcome saved = ide(ProcessModule1AndSave);
  EXPECT_EQ(saved.status, 1);
  EXPECT_NE(saved.err.find("Module1.bas has 2 hard links, and replacing it would part it from the others; not written"),
            std::string::npos)
      << saved.err;
  EXPECT_EQ(fs::hard_link_count(project("Module1.bas")), 2u);
  EXPECT_EQ(projectFile("Module1.bas"), before);
}

TEST_F(Saving, TheTemporaryFileOfAKilledSaveGoesAtTheNextSaveOfItsModule) {
  writeFile(project(".Module1.bas.saving-Xk9q2Z"), std::string(1 << 20, 'x'));
  const std::vector<std::string> before = namesIn(project());
  const Outcome saved = ide(ProcessModule1AndSave);
  EXPECT_EQ(saved.err, "");
  EXPECT_TRUE(processed(project("Module1.bas")));
  // The list taken before the save includes the leftover file. Taking out just that name demands
  // both that the save removed it and that it left no temporary file of its own.
  std::vector<std::string> expected = before;
  std::erase(expected, ".Module1.bas.saving-Xk9q2Z");
  EXPECT_EQ(namesIn(project()), expected);
}

// Two sessions process Module1 from the same bytes and are told to save at the same moment:
// one save is refused, however close the two come, and the file holds the other's text.
TEST_F(Saving, OfTwoSavesOfOneModuleAtOnceOneIsRefused) {
  const std::string original = projectFile("Module1.bas");
  const std::vector<std::string> names = namesIn(project());
  for (int round = 0; round < 10; ++round) {
    // The winner of the round before left processed text in the file, so each round starts by
    // putting the original bytes back.
    writeFile(project("Module1.bas"), original);
    std::vector<std::unique_ptr<tests::support::StartedProgram>> sessions;
    for (int i = 0; i < 2; ++i) {
      sessions.push_back(std::make_unique<tests::support::StartedProgram>(
          program("ide"), std::vector<std::string>{"Example.vbp"}, project()));
      sessions.back()->write("code Module1\nmenu Add-Ins Quendrilax\nclick frmAddIn \"&Quendrilax\"\n");
    }
    // Neither session is told to save until both have processed the module. Otherwise one could
    // save before the other had read the file, and the second would then have nothing to refuse.
    for (const auto& session : sessions) ASSERT_TRUE(session->awaitOutput("Module1 Complete.")) << session->err();
    for (const auto& session : sessions) session->write("save\n");
    std::vector<Outcome> ends;
    ends.reserve(sessions.size());
    for (const auto& session : sessions) ends.push_back(session->finish());
    // The sum counts failed sessions: 0 would mean that one save silently overwrote the other, 2
    // that nobody's work was saved.
    const int refused = (ends[0].status != 0) + (ends[1].status != 0);
    ASSERT_EQ(refused, 1) << "round " << round << ": " << ends[0].err << ends[1].err;
    const Outcome& loser = ends[0].status != 0 ? ends[0] : ends[1];
    EXPECT_NE(loser.err.find("Module1.bas: changed on disk since it was read; not written"), std::string::npos)
        << loser.err;
    EXPECT_TRUE(processed(project("Module1.bas")));
  }
  EXPECT_EQ(namesIn(project()), names);  // no temporary file left
}

// A project of one module M, whose bytes are given, processed by the add-in and saved.
class SavingOneModule : public Saving {
 protected:
  // The options come before the project file and the commands after it, each behind its own -c, as
  // in: --codepage 932 One.vbp -c "code M" and so on. The module's bytes are written as given,
  // whatever their line ends.
  Outcome processAndSave(std::string_view module, std::vector<std::string> options = {}) const {
    writeFile(project("One.vbp"), "Type=Exe\r\nModule=M; M.bas\r\n");
    writeFile(project("M.bas"), module);
    options.push_back("One.vbp");
    for (const char* command : {"code M", "menu Add-Ins Quendrilax", "click frmAddIn \"&Quendrilax\"", "save"}) {
      options.push_back("-c");
      options.push_back(command);
    }
    return run(program("ide"), options);
  }
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  static size_t count(std::string_view text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(SavingOneModule, AModuleWithCrLineEndsIsProcessedOnceAndKeepsThem) {
  const Outcome saved = processAndSave(
      "Attribute VB_Name = \"M\"\rOption Explicit\r\rPublic Function Twice(ByVal n As Long) As Long\r"
      "    Twice = 2 * n\rEnd Function\r");
  EXPECT_EQ(saved.err, "");
  const std::string module = projectFile("M.bas");
  // An inserted line that ended in CR LF or LF would bring in the file's first LF, so this checks
  // the added lines as well as the old ones.
  EXPECT_EQ(module.find('\n'), std::string::npos);
  EXPECT_NE(module.find("Private Const msMODULE As String = \"M\"\r"), std::string::npos) << module;
  EXPECT_EQ(count(module, "Public Function Twice"), 1u) << module;
}

// The file's lines end in LF, and its last line in a lone CR, which is part of that line.
TEST_F(SavingOneModule, ALastLineEndingInALoneCrKeepsIt) {
  const std::string module = "Attribute VB_Name = \"M\"\nPublic Sub S()\n    Debug.Print 1\nEnd Sub\n' end\r";
  const Outcome saved = processAndSave(module);
  EXPECT_EQ(saved.err, "");
  const std::string written = projectFile("M.bas");
  EXPECT_TRUE(written.ends_with("End Sub\n' end\r")) << written;
  // The added lines take the LF of the other lines, not the CR that the file ends with.
  EXPECT_NE(written.find("Private Const msMODULE As String = \"M\"\n"), std::string::npos) << written;
}

TEST_F(SavingOneModule, ANameThatIsNoVbNameIsAnErrorNamingFileAndLine) {
  const Outcome named = processAndSave("Attribute VB_Name = \"M x\"\r\nSub S()\r\nEnd Sub\r\n");
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.err.find("M.bas line 1: VB_Name \"M x\" is no VB name"), std::string::npos) << named.err;
}

TEST_F(SavingOneModule, LinesProcessingLeftAloneKeepTheirBytesInCodePage932) {
  // ED 40 and FA 5C are one character, which the conversion gives back as FA 5C.
  const std::string comment = "' \xED\x40\x87\x90 \x83\x65\x83\x58\x83\x67\r\n";
  const Outcome saved = processAndSave("Attribute VB_Name = \"M\"\r\nOption Explicit\r\n" + comment +
                                           "Public Sub Greet()\r\n    " + comment + "End Sub\r\n",
                                       {"--codepage", "932"});
  EXPECT_EQ(saved.err, "");
  const std::string module = projectFile("M.bas");
  EXPECT_NE(module.find("Private Const msMODULE As String = \"M\""), std::string::npos) << module;
  // The comment stands once among the declarations and once inside the procedure, hence 2. Had the
  // lines been converted and written back, ED 40 would have become FA 5C and the count would be 0.
  EXPECT_EQ(count(module, comment), 2u) << module;
}

}  // namespace
}  // namespace ide::endtoend
