#include "platform/ide/files/project_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/ide/base/error_testing.h"
#include "platform/ide/base/test_folder.h"
#include "tests/support/scratch.h"

namespace ide {
namespace {

using test_support::failureOf;
using test_support::TestFolder;
using namespace std::string_literals;

std::vector<std::pair<std::string, int32_t>> namesAndTypes(const Project& project) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (const Component& c : project.components) out.emplace_back(c.name, c.type);
  return out;
}

TEST(ProjectLoader, ReadsTheSampleProjectInItsOrder) {
  const Project project = loadProject(QX_IDE_TESTDATA "/sample/Sample.vbp", CodePage());
  EXPECT_EQ(project.name, "Sample");
  const std::vector<std::pair<std::string, int32_t>> expected{
      {"Utilities", 1},    {"Counter", 2},       {"frmMain", 5},   {"MDIForm1", 6},
      {"UserControl1", 8}, {"PropertyPage1", 7}, {"UserForm1", 3},
  };
  EXPECT_EQ(namesAndTypes(project), expected);
  // Form=Forms\FRMMAIN.frm names forms/frmMain.frm.
  EXPECT_EQ(project.components[2].file->path().filename(), "frmMain.frm");
}

TEST(ProjectLoader, NamesComponentsFromTheFileTheEntryOrTheBeginLine) {
  TestFolder folder;
  folder.write(
      "p/p.vbp",
      "Type=Exe\r\nModule=FromEntry; Old.bas\r\nModule=Ignored; Named.bas\r\nForm=Old.frm\r\nUserControl=Bare.ctl\r\n"
      "Class=Shared; ..\\lib\\SHARED.CLS\r\n");
  folder.write("p/Old.bas", "Sub S()\r\nEnd Sub\r\n");
  folder.write("p/Named.bas", "Attribute VB_Name = \"FromFile\"\r\n");
  folder.write("p/Old.frm", "VERSION 2.00\r\nBegin Form frmOld\r\nEnd\r\nSub Form_Load ()\r\nEnd Sub\r\n");
  folder.write("p/Bare.ctl", "Sub S()\r\nEnd Sub\r\n");
  folder.write("lib/Shared.cls", "Option Explicit\n");
  const Project project = loadProject(folder.path("p/p.vbp"), CodePage());
  EXPECT_EQ(project.name, "p");
  const std::vector<std::pair<std::string, int32_t>> expected{
      {"FromEntry", 1}, {"FromFile", 1}, {"frmOld", 5}, {"Bare", 8}, {"Shared", 2}};
  EXPECT_EQ(namesAndTypes(project), expected);
}

TEST(ProjectLoader, BadEntriesNameTheProjectFileAndLine) {
  TestFolder folder;
  const std::string vbp = folder.path("p.vbp").string();
  const struct {
    std::string project, message;
  } cases[] = {
      {"Type=Exe\r\nForm=Broken.frm\r\n", folder.path("Broken.frm").string() + " line 1: Begin without End"},
      {"Type=Exe\r\nName=\"P\"\0\r\n"s, vbp + " line 2: not a text file (it holds a NUL byte)"},
  };
  folder.write("Broken.frm", "Begin VB.Form F\r\n");
  for (const auto& c : cases) {
    folder.write("p.vbp", c.project);
    EXPECT_EQ(failureOf([&] { loadProject(vbp, CodePage()); }), c.message);
  }
  EXPECT_EQ(failureOf([&] { loadProject(folder.path("none.vbp"), CodePage()); }),
            folder.path("none.vbp").string() + ": file not found");
}

TEST(ProjectLoader, AFileThatIsNoProjectFileIsRefused) {
  TestFolder folder;
  const struct {
    std::string name, bytes;
  } cases[] = {
      {"a form",
       "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Caption = \"Main\"\r\n   Font = \"MS Sans Serif\"\r\nEnd\r\n"},
      {"binary junk", "\x89PNG\r\n\x1a\n\x01\x02=\xff\xfe\x80Module=\x7f\r\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder.write("p.vbp", c.bytes);
    EXPECT_EQ(failureOf([&] { loadProject(file, CodePage()); }),
              file.string() + ": not a project file (a .vbp has a Type= line)");
  }
}

// As VB does, an entry whose file cannot be opened, or whose component's name is taken, is
// left out with a warning, and the rest of the project opens.
TEST(ProjectLoader, EntriesThatCannotBeOpenedAreLeftOutNamingTheProjectFileAndLine) {
  TestFolder folder;
  const std::string vbp = folder.path("p.vbp").string();
  folder.write("M.bas", "Attribute VB_Name = \"M\"\r\n");
  folder.write("Copy.bas", "Attribute VB_Name = \"m\"\r\n");
  std::filesystem::create_directory(folder.path("Folder.bas"));
  ASSERT_EQ(mkfifo(folder.path("Pipe.bas").c_str(), 0600), 0);
  const struct {
    std::string entry, warning;
  } cases[] = {
      {"Module=X; Missing.bas", "Missing.bas: file not found"},
      {"Module=X; C:\\vb\\M.bas", "C:\\vb\\M.bas: file not found"},
      {"Module=X; Folder.bas", "Folder.bas: not a regular file"},
      {"Module=X; Pipe.bas", "Pipe.bas: not a regular file"},
      {"Module=X; Copy.bas", "Copy.bas: the project already has a component named M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    folder.write("p.vbp", "Type=Exe\r\nModule=M; M.bas\r\n" + c.entry + "\r\nName=\"P\"\r\n");
    const Project project = loadProject(vbp, CodePage());
    EXPECT_EQ(project.name, "P");
    EXPECT_EQ(namesAndTypes(project), (std::vector<std::pair<std::string, int32_t>>{{"M", 1}}));
    EXPECT_EQ(project.leftOut, std::vector<std::string>{vbp + " line 3: " + c.warning + "; left out"});
  }
}

TEST(ProjectLoader, SaveWritesTheChangedModulesThatCanBeWritten) {
  TestFolder folder;
  const auto vbp = folder.copySample();
  Project project = loadProject(vbp, CodePage());
  const std::string frx = folder.read("sample/forms/frmMain.frx");
  const std::string counter = folder.read("sample/Counter.cls");
  const auto counterTime = std::filesystem::last_write_time(folder.path("sample/Counter.cls"));

  project.components[0].file->insertLines(0, {"' first"});  // Utilities
  project.components[2].file->insertLines(0, {"' first"});  // frmMain
  project.components[3].file->insertLines(0, {"' first"});  // MDIForm1
  folder.write("sample/MDIForm1.frm", "edited elsewhere\r\n");

  const std::vector<std::string> failures = saveProject(project);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0],
            folder.path("sample/MDIForm1.frm").string() + ": changed on disk since it was read; not written");
  EXPECT_TRUE(folder.read("sample/Module1.bas").starts_with("Attribute VB_Name = \"Utilities\"\r\n' first\r\nOption"));
  EXPECT_NE(folder.read("sample/forms/frmMain.frm").find("End\r\nAttribute VB_Name"), std::string::npos);
  EXPECT_EQ(folder.read("sample/MDIForm1.frm"), "edited elsewhere\r\n");
  EXPECT_EQ(folder.read("sample/forms/frmMain.frx"), frx);
  EXPECT_EQ(folder.read("sample/Counter.cls"), counter);
  EXPECT_EQ(std::filesystem::last_write_time(folder.path("sample/Counter.cls")), counterTime);
  EXPECT_TRUE(project.components[3].file->changed());
  EXPECT_FALSE(project.components[0].file->changed());
}

// Saved side by side, each module is written or left whole on its own, and the failures
// come in the project's order.
TEST(ProjectLoader, SaveOfManyModulesWritesEachOrLeavesItAndNamesTheFailuresInOrder) {
  TestFolder folder;
  std::string vbp = "Type=Exe\r\n";
  for (int n = 1; n <= 40; ++n) {
    const std::string name = "Module" + std::to_string(n);
    folder.write(name + ".bas", "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n");
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
  }
  folder.write("P.vbp", vbp);
  Project project = loadProject(folder.path("P.vbp"), CodePage());
  for (Component& component : project.components) component.file->insertLines(1, {"' first"});
  std::vector<std::string> expected;
  for (int n = 7; n <= 40; n += 11) {
    folder.write("Module" + std::to_string(n) + ".bas", "edited elsewhere\r\n");
    expected.push_back(folder.path("Module" + std::to_string(n) + ".bas").string() +
                       ": changed on disk since it was read; not written");
  }
  EXPECT_EQ(saveProject(project), expected);
  for (int n = 1; n <= 40; ++n) {
    const std::string name = "Module" + std::to_string(n);
    const bool failed = n % 11 == 7;
    EXPECT_EQ(
        folder.read(name + ".bas"),
        failed ? "edited elsewhere\r\n" : "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n' first\r\n")
        << name;
    EXPECT_EQ(project.components[static_cast<size_t>(n - 1)].file->changed(), failed) << name;
  }
}

// A project of that many modules Module1, Module2, ... in one folder, loaded, and every module
// changed: a line after the first.
class ManyModules {
 public:
  explicit ManyModules(int modules, std::string_view line = "' first") {
    std::string vbp = "Type=Exe\r\n", reversed = vbp;
    for (int n = 1; n <= modules; ++n) {
      folder_.write(file(n), original(n));
      vbp += entry(n);
      reversed += entry(modules + 1 - n);
    }
    folder_.write("P.vbp", vbp);
    folder_.write("Reversed.vbp", reversed);
    project_ = change("P.vbp", line);
  }
  // The project loaded again from the files, every module changed; Reversed.vbp lists the
  // modules the other way round.
  Project change(std::string_view vbp, std::string_view line) const {
    Project project = loadProject(folder_.path(vbp), CodePage());
    for (Component& component : project.components) component.file->insertLines(1, {line});
    return project;
  }

  static std::string name(int n) { return "Module" + std::to_string(n); }
  static std::string file(int n) { return name(n) + ".bas"; }
  static std::string entry(int n) { return "Module=" + name(n) + "; " + file(n) + "\r\n"; }
  static std::string original(int n) { return "Attribute VB_Name = \"" + name(n) + "\"\r\nOption Explicit\r\n"; }
  static std::string changed(int n, std::string_view line = "' first") {
    return original(n) + std::string(line) + "\r\n";
  }

  Project& project() { return project_; }
  const TestFolder& folder() const { return folder_; }
  std::string read(int n) const { return folder_.read(file(n)); }
  std::string path(int n) const { return folder_.path(file(n)).string(); }
  // The names in the folder that are neither a module's file nor a project's.
  std::vector<std::string> strays() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      const std::string found = entry.path().filename();
      if (!found.ends_with(".vbp") && !(found.starts_with("Module") && found.ends_with(".bas"))) names.push_back(found);
    }
    return names;
  }

 private:
  TestFolder folder_;
  Project project_;
};

// The modules whose save the failing calls below refuse: one early in the project, one late.
bool ofAFailingModule(std::string_view path) {
  return path.find("/.Module7.bas.saving-") != std::string_view::npos ||
         path.find("/.Module23.bas.saving-") != std::string_view::npos;
}
std::string pathOf(int fd) {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
  path.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return path;
}
int fsyncFailingForSome(int fd) {
  if (ofAFailingModule(pathOf(fd))) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}
int renameFailingForSome(const char* from, const char* to) {
  if (ofAFailingModule(from)) {
    errno = EXDEV;
    return -1;
  }
  return ::rename(from, to);
}
int fsyncFailingForFolders(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

// A module whose file cannot be made durable or renamed, among many saved together, is left as
// it was, with no temporary file beside it, and the others are saved; a folder whose renames
// cannot be made durable is named after the modules.
TEST(ProjectSave, AModuleThatFailsAStepIsLeftAsItWasAndTheOthersAreSaved) {
  const struct {
    const char* name;
    win32::ReplaceCalls calls;
    std::vector<int> failing;
    std::string cannot;
  } cases[] = {
      {"fsync", {::write, ::rename, fsyncFailingForSome}, {7, 23}, "write {} (fsync: Input/output error)"},
      {"rename", {::write, renameFailingForSome}, {7, 23}, "replace {} (rename: Invalid cross-device link)"},
      {"the folder's fsync", {::write, ::rename, fsyncFailingForFolders}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManyModules modules(40);
    std::vector<std::string> expected;
    for (const int n : c.failing) {
      std::string message = "Path/File access error: cannot " + c.cannot;
      expected.push_back(message.replace(message.find("{}"), 2, modules.path(n)));
    }
    if (c.failing.empty())
      expected.push_back("Path/File access error: cannot make the renames durable in the folder " +
                         modules.folder().path().parent_path().string() + " (fsync: Input/output error)");
    EXPECT_EQ(saveProject(modules.project(), c.calls), expected);
    for (int n = 1; n <= 40; ++n) {
      const bool failed = std::find(c.failing.begin(), c.failing.end(), n) != c.failing.end();
      EXPECT_EQ(modules.read(n), failed ? ManyModules::original(n) : ManyModules::changed(n)) << n;
      EXPECT_EQ(modules.project().components[static_cast<size_t>(n - 1)].file->changed(), failed) << n;
    }
    EXPECT_EQ(modules.strays(), std::vector<std::string>{});
  }
}

ssize_t failingWrite(int, const void*, size_t) {
  errno = EIO;
  return -1;
}
int failingFsync(int) {
  errno = EIO;
  return -1;
}
// The file another program writes over in place while a save writes the temporary file.
std::filesystem::path editedWhileSaved;
ssize_t writeWhileTheFileIsEdited(int fd, const void* data, size_t size) {
  tests::support::writeFile(editedWhileSaved, "edited elsewhere\r\n");
  return ::write(fd, data, size);
}

// A module saved alone has its file checked once the temporary file is written, while the disk
// takes it: a file changed on disk before, or while the temporary file was written, is
// refused, a refusal comes before a failure of the writing, and neither leaves a temporary
// file or renames anything.
TEST(ProjectSave, AModuleSavedAloneIsRefusedOrFailsWithoutATrace) {
  const std::string refused = ": changed on disk since it was read; not written";
  const struct {
    const char* name;
    win32::ReplaceCalls calls;
    bool editedBefore;
    std::string failure;  // after the file's name
  } cases[] = {
      {"edited before", {}, true, refused},
      {"edited while the temporary file is written", {writeWhileTheFileIsEdited}, false, refused},
      {"edited before, the write failing", {failingWrite}, true, refused},
      {"edited before, the fsync failing", {::write, ::rename, failingFsync}, true, refused},
      {"the write failing", {failingWrite}, false, " (write: Input/output error)"},
      {"the fsync failing", {::write, ::rename, failingFsync}, false, " (fsync: Input/output error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManyModules modules(1);
    editedWhileSaved = modules.path(1);
    if (c.editedBefore) modules.folder().write(ManyModules::file(1), "edited elsewhere\r\n");
    const bool edited = c.failure == refused;
    const std::string prefix = edited ? "" : "Path/File access error: cannot write ";
    EXPECT_EQ(saveProject(modules.project(), c.calls), std::vector<std::string>{prefix + modules.path(1) + c.failure});
    EXPECT_EQ(modules.read(1), edited ? "edited elsewhere\r\n" : ManyModules::original(1));
    EXPECT_TRUE(modules.project().components[0].file->changed());
    EXPECT_EQ(modules.strays(), std::vector<std::string>{});
  }
}

// The process's limit on open files for as long as the object lives.
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t files) {
    ::getrlimit(RLIMIT_NOFILE, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = std::min(files, before_.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

 private:
  rlimit before_{};
};

// Each module being saved holds files open until its rename: a project of more modules than
// the process may hold open at once is saved in batches, and the failures still come in the
// project's order.
TEST(ProjectSave, AProjectOfMoreModulesThanFilesOpenAtOnceIsSavedWhole) {
  ManyModules modules(300);
  const std::vector<int> editedElsewhere{9, 150, 298};
  std::vector<std::string> expected;
  for (const int n : editedElsewhere) {
    modules.folder().write(ManyModules::file(n), "edited elsewhere\r\n");
    expected.push_back(modules.path(n) + ": changed on disk since it was read; not written");
  }
  const OpenFileLimit limit(160);
  EXPECT_EQ(saveProject(modules.project()), expected);
  for (int n = 1; n <= 300; ++n) {
    const bool edited = std::find(editedElsewhere.begin(), editedElsewhere.end(), n) != editedElsewhere.end();
    EXPECT_EQ(modules.read(n), edited ? "edited elsewhere\r\n" : ManyModules::changed(n)) << n;
  }
  EXPECT_EQ(modules.strays(), std::vector<std::string>{});
}

// Two saves of the same modules at once, from the same bytes, by projects that list them in
// opposite orders: each module is written by one and refused by the other, and neither waits
// for a lock the other holds while it holds one the other waits for.
TEST(ProjectSave, OfTwoSavesOfTheSameModulesAtOnceEachModuleIsWrittenByOne) {
  ManyModules modules(60, "' by one");
  Project other = modules.change("Reversed.vbp", "' by the other");
  std::vector<std::string> failedOne, failedOther;
  {
    const std::jthread one([&] { failedOne = saveProject(modules.project()); });
    const std::jthread second([&] { failedOther = saveProject(other); });
  }
  EXPECT_EQ(failedOne.size() + failedOther.size(), 60u);
  for (int n = 1; n <= 60; ++n) {
    const std::string refused = modules.path(n) + ": changed on disk since it was read; not written";
    const bool oneRefused = std::find(failedOne.begin(), failedOne.end(), refused) != failedOne.end();
    const bool otherRefused = std::find(failedOther.begin(), failedOther.end(), refused) != failedOther.end();
    EXPECT_NE(oneRefused, otherRefused) << n;
    EXPECT_EQ(modules.read(n), ManyModules::changed(n, oneRefused ? "' by the other" : "' by one")) << n;
  }
  EXPECT_EQ(modules.strays(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ide
