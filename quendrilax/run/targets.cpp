/*
 * Turns the words of a command line into projects, each with the modules chosen in it. TargetList
 * reads the words in order, because what a word means depends on the one before it; add gathers
 * them in entries_, one entry per project, and throws at the first word that fits nothing. targets
 * then walks the entries in that order and settles whole projects against single modules and files
 * that an earlier project took. It moves the targets out of entries_, so it is called once, after
 * add.
 */
#include "quendrilax/run/targets.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/ide/base/failure.h"
#include "platform/ide/files/project_files.h"
#include "platform/ide/files/project_path.h"
#include "platform/runtime/strings.h"

namespace run {

namespace {

namespace fs = std::filesystem;

bool hasExtension(const fs::path& path, std::initializer_list<std::string_view> extensions) {
  const std::string extension = path.extension().string();
  return std::ranges::any_of(extensions, [&](std::string_view e) { return vb::sameText(extension, e); });
}

bool isProject(const fs::path& path) { return hasExtension(path, {".vbp"}); }
bool isGroup(const fs::path& path) { return hasExtension(path, {".vbg"}); }
bool isModule(const fs::path& path) { return hasExtension(path, {".bas", ".cls", ".frm", ".ctl", ".pag", ".dsr"}); }

// The result is a view into s, so key and value in projectsOfGroup hold only until the next
// getline. The carriage return is what a binary read leaves of a CRLF line end.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The projects a group lists, StartupProject= and Project= lines alike, in their order.
std::vector<fs::path> projectsOfGroup(const fs::path& vbg) {
  std::ifstream in(vbg, std::ios::binary);
  if (!in) throw ide::Failure(vbg.string() + ": cannot be read");
  std::vector<fs::path> projects;
  std::string line;
  for (size_t number = 1; std::getline(in, line); ++number) {
    const std::string_view text = trimmed(line);
    if (number == 1 && !vb::sameText(text.substr(0, 7), "VBGROUP"))
      throw ide::Failure(vbg.string() + ": not a project group (a .vbg begins with VBGROUP)");
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(text.substr(0, equals));
    if (!vb::sameText(key, "Project") && !vb::sameText(key, "StartupProject")) continue;
    const std::string_view value = trimmed(text.substr(equals + 1));
    const auto project = ide::findProjectFile(vbg.parent_path(), value);
    if (!project) ide::failAt(vbg, number, std::string(value) + ": file not found");
    projects.push_back(*project);
  }
  return projects;
}

// The files of the folder, or of the folder and the folders below it (but hidden ones, such
// as .git and .quendrilax), that match, sorted.
std::vector<fs::path> filesIn(const fs::path& folder, bool below, bool (*matches)(const fs::path&)) {
  std::vector<fs::path> files;
  const auto consider = [&](const fs::directory_entry& entry) {
    if (entry.is_regular_file() && matches(entry.path())) files.push_back(entry.path());
  };
  if (below) {
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && it->path().filename().string().starts_with('.')) {
        it.disable_recursion_pending();
        continue;
      }
      consider(*it);
    }
  } else {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) consider(entry);
  }
  // Directory order is unspecified. Sorting fixes the order of the run, and makes addModuleFile
  // take the first project by name.
  std::ranges::sort(files);
  return files;
}

class TargetList {
 public:
  explicit TargetList(const ide::CodePage& codePage) : codePage_(codePage) {}

  void add(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) addPath(path);
  }

  std::vector<ProjectTarget> targets() {
    std::vector<ProjectTarget> targets;
    std::vector<fs::path> processed;
    for (Entry& entry : entries_) {
      ProjectTarget& target = entry.target;
      // Naming the whole project once outweighs modules named for it elsewhere. Two empty lists
      // are how a target says every module.
      if (entry.wholeProject > 0) {
        target.moduleNames.clear();
        target.moduleFiles.clear();
      }
      std::erase_if(target.moduleFiles, [&](const fs::path& file) { return contains(processed, file); });
      for (const fs::path& file : listed(target.vbp))
        if (contains(processed, file)) target.processedBefore.push_back(file);
      if (!target.everyModule() && target.moduleNames.empty() && target.moduleFiles.empty()) continue;
      const std::vector<fs::path>& mine = target.everyModule() ? listed(target.vbp) : target.moduleFiles;
      // Done before the move below, since mine may refer to the target's own moduleFiles.
      processed.insert(processed.end(), mine.begin(), mine.end());
      targets.push_back(std::move(target));
    }
    return targets;
  }

 private:
  struct Entry {
    ProjectTarget target;
    // For "A.vbp Module1" it goes to 1 and back to 0, which leaves just Module1. For "A.vbp A.vbp
    // Module1" it goes to 2 and back to 1, so every module stays.
    int wholeProject = 0;  // how often the project was named without modules after it
  };

  static bool contains(const std::vector<fs::path>& files, const fs::path& file) {
    return std::ranges::any_of(files, [&](const fs::path& f) { return sameFile(f, file); });
  }

  void addPath(const std::string& arg) {
    const fs::path path(arg);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // The disk is asked first: a word that names an existing file or folder is a path even right
    // after a project, and only a missing one can be a module name.
    if (!fs::exists(status)) {
      if (!namesFollow_) throw ide::Failure(arg + ": no such file or folder");
      addModuleName(arg);
      return;
    }
    // Names may follow a project or another name, since addModuleName leaves this set. A folder, a
    // group or a module file ends that.
    namesFollow_ = false;
    if (fs::is_directory(status)) return addFolder(path);
    if (isProject(path)) {
      addProject(path).wholeProject++;
      namesFollow_ = true;
      return;
    }
    if (isGroup(path)) return addGroup(path);
    if (isModule(path)) return addModuleFile(path);
    throw ide::Failure(arg + ": not a project (.vbp), a group (.vbg), a folder or a module file");
  }

  // The first name after a project turns "every module" into "these modules".
  void addModuleName(const std::string& name) {
    // addPath comes here only after a project, so lastProject_ is a valid index. Only the first
    // name takes back the project's count: in "A.vbp M1 M2", M2 finds namingModules_ set.
    Entry& entry = entries_.at(lastProject_);
    if (!namingModules_) entry.wholeProject--;
    namingModules_ = true;
    entry.target.moduleNames.push_back(name);
  }

  void addGroup(const fs::path& vbg) {
    for (const fs::path& project : projectsOfGroup(vbg)) addProject(project).wholeProject++;
  }

  void addFolder(const fs::path& folder) {
    std::vector<fs::path> groups = filesIn(folder, false, isGroup);
    if (!groups.empty()) {
      for (const fs::path& group : groups) addGroup(group);
      return;
    }
    const std::vector<fs::path> projects = filesIn(folder, true, isProject);
    if (projects.empty()) throw ide::Failure(folder.string() + ": no project (.vbp) in it or below it");
    for (const fs::path& project : projects) addProject(project).wholeProject++;
  }

  void addModuleFile(const fs::path& file) {
    // Made absolute because a bare "Module1.bas" has an empty parent path, and the climb needs
    // real folders. It ends at the root, which is its own parent.
    for (fs::path folder = fs::absolute(file).parent_path();; folder = folder.parent_path()) {
      for (const fs::path& project : filesIn(folder, false, isProject)) {
        if (!contains(listed(project), file)) continue;
        addProject(project).target.moduleFiles.push_back(file);
        return;
      }
      if (folder == folder.parent_path()) break;
    }
    throw ide::Failure(file.string() + ": no project lists it, in its folder or a folder above");
  }

  // The reference holds until the next project is added, as entries_ may then move its elements;
  // lastProject_ is an index for the same reason. A project met again, even by another path, gets
  // its old entry and keeps its place.
  Entry& addProject(const fs::path& vbp) {
    namingModules_ = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!sameFile(entries_[i].target.vbp, vbp)) continue;
      lastProject_ = i;
      return entries_[i];
    }
    listed(vbp);  // a file that is no project is refused here, before anything runs
    lastProject_ = entries_.size();
    entries_.push_back({ProjectTarget{vbp, {}, {}, {}}});
    return entries_.back();
  }

  // A project's list is read once and kept under its canonical path. References into a std::map
  // stay good when other keys are added, so a caller may hold one across further calls.
  const std::vector<fs::path>& listed(const fs::path& vbp) {
    const std::string key = fs::weakly_canonical(vbp).string();
    auto it = listed_.find(key);
    if (it == listed_.end()) it = listed_.emplace(key, ide::listedFiles(vbp, codePage_)).first;
    return it->second;
  }

  const ide::CodePage& codePage_;
  std::vector<Entry> entries_;
  std::map<std::string, std::vector<fs::path>> listed_;
  size_t lastProject_ = 0;
  bool namesFollow_ = false;    // the last path was a project
  bool namingModules_ = false;  // and names of its modules have followed it
};

}  // namespace

bool sameFile(const fs::path& a, const fs::path& b) {
  // With an error code, a path that cannot be looked up gives false instead of an exception, so a
  // missing file matches nothing, itself included.
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

std::vector<ProjectTarget> targetsOf(const std::vector<std::string>& paths, const ide::CodePage& codePage) {
  TargetList list(codePage);
  list.add(paths);
  return list.targets();
}

}  // namespace run
