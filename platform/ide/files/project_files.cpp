#include "platform/ide/files/project_files.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <thread>

#include "platform/automation/member_table.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/files/atomic_file.h"
#include "platform/ide/files/project_path.h"
#include "platform/runtime/error.h"
#include "platform/runtime/unique_fd.h"

namespace ide {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view unquoted(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The component type a .vbp key names; Form= may still turn out an MDI form.
std::optional<int32_t> componentTypeOf(std::string_view key) {
  static constexpr std::pair<std::string_view, int32_t> kKeys[] = {
      {"Module", component_type::StdModule},          {"Class", component_type::ClassModule},
      {"Designer", component_type::MSForm},           {"Form", component_type::Form},
      {"PropertyPage", component_type::PropertyPage}, {"UserControl", component_type::UserControl},
  };
  for (const auto& [name, type] : kKeys)
    if (vb::sameText(key, name)) return type;
  return std::nullopt;
}

std::string decodedProjectFile(const std::filesystem::path& vbp, const CodePage& codePage) {
  const std::string bytes = readWholeFile(vbp);
  refuseNulBytes(vbp, bytes);
  auto text = codePage.decode(bytes);
  if (!text) throw Failure(vbp.string() + ": not text in code page " + std::to_string(codePage.number()));
  return std::move(*text);
}

// One component line of the .vbp. Module=Name; path and Class=Name; path carry the name,
// the others only the path.
struct Entry {
  int32_t type;
  std::string_view name;
  std::string_view windowsPath;
};

Entry entryOf(int32_t type, std::string_view value) {
  if (type == component_type::StdModule || type == component_type::ClassModule)
    if (const size_t semicolon = value.find(';'); semicolon != std::string_view::npos)
      return {type, trimmed(value.substr(0, semicolon)), trimmed(value.substr(semicolon + 1))};
  return {type, {}, value};
}

Component readComponent(const std::filesystem::path& path, const Entry& entry, const CodePage& codePage) {
  Component component;
  component.file = std::make_shared<ModuleFile>(ModuleFile::read(path, codePage));
  const ModuleHeader& header = component.file->header();
  component.type = entry.type == component_type::Form && vb::sameText(header.objectClass, "VB.MDIForm")
                       ? component_type::MDIForm
                       : entry.type;
  if (!header.vbName.empty())
    component.name = header.vbName;
  else if (!entry.name.empty())
    component.name = entry.name;
  else if (!header.objectName.empty())
    component.name = header.objectName;
  else
    component.name = path.stem().string();
  return component;
}

const Component* componentNamed(const Project& project, std::string_view name) {
  for (const Component& component : project.components)
    if (vb::sameText(component.name, name)) return &component;
  return nullptr;
}

// A missing file, one that is no regular file (a folder, a pipe that would never end), and a
// second component of a name the project has already are left out, as VB leaves them out.
void addComponent(Project& project, size_t lineNumber, const Entry& entry, const CodePage& codePage) {
  const auto leaveOut = [&](const std::string& why) {
    project.leftOut.push_back(
        atLine(project.path, lineNumber, std::string(entry.windowsPath) + ": " + why + "; left out"));
  };
  const auto path = findProjectFile(project.path.parent_path(), unquoted(entry.windowsPath));
  if (!path) return leaveOut("file not found");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return leaveOut("not a regular file");
  Component component = readComponent(*path, entry, codePage);
  if (const Component* taken = componentNamed(project, component.name))
    return leaveOut("the project already has a component named " + taken->name);
  project.components.push_back(std::move(component));
}

struct Setting {
  size_t lineNumber;
  std::string_view key, value;
};

// The key=value lines in front of the first section; the sections that follow belong to
// other tools.
std::vector<Setting> settingsOf(std::string_view text) {
  std::vector<Setting> settings;
  std::string_view rest = text;
  for (size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
    const size_t lf = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, lf));
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (line.starts_with('[')) break;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    settings.push_back({lineNumber, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))});
  }
  return settings;
}

// The settings of a project file; raises Failure for a file that is none.
std::vector<Setting> projectSettings(const std::filesystem::path& vbp, const std::string& text) {
  std::vector<Setting> settings = settingsOf(text);
  // Every project VB writes says what it builds; a form, a module or any other file does not.
  if (std::none_of(settings.begin(), settings.end(), [](const Setting& s) { return vb::sameText(s.key, "Type"); }))
    throw Failure(vbp.string() + ": not a project file (a .vbp has a Type= line)");
  return settings;
}

}  // namespace

Project loadProject(const std::filesystem::path& vbp, const CodePage& codePage) {
  const std::string text = decodedProjectFile(vbp, codePage);
  const std::vector<Setting> settings = projectSettings(vbp, text);
  Project project;
  project.path = vbp;
  project.name = vbp.stem().string();
  for (const auto& [lineNumber, key, value] : settings) {
    if (vb::sameText(key, "Name"))
      project.name = unquoted(value);
    else if (const auto type = componentTypeOf(key))
      addComponent(project, lineNumber, entryOf(*type, value), codePage);
  }
  return project;
}

std::vector<std::filesystem::path> listedFiles(const std::filesystem::path& vbp, const CodePage& codePage) {
  const std::string text = decodedProjectFile(vbp, codePage);
  std::vector<std::filesystem::path> files;
  for (const auto& [lineNumber, key, value] : projectSettings(vbp, text)) {
    const auto type = componentTypeOf(key);
    if (!type) continue;
    const auto path = findProjectFile(vbp.parent_path(), unquoted(entryOf(*type, value).windowsPath));
    std::error_code ec;
    if (path && std::filesystem::is_regular_file(*path, ec)) files.push_back(*path);
  }
  return files;
}

namespace {

// Saving many modules: how many threads check the files and write their temporary files (a
// file made in a folder takes the folder's lock), how many rename them (a rename takes it too,
// and more than a few renamers only wait on each other), and how many wait for the disk, which
// does the more at once the more wait: the fsyncs, and the freeing of the files replaced.
constexpr size_t kWriters = 8;
constexpr size_t kRenamers = 4;
constexpr size_t kWaiters = 64;
// How many modules are saved together at most, and the descriptors a batch leaves to the rest
// of the process.
constexpr size_t kLargestBatch = 4096;
constexpr size_t kOtherDescriptors = 64;

// How many modules a batch saves together: each holds its file's lock and its temporary file
// open until its rename, and each writer opens up to two files more for a while.
size_t batchSize() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kLargestBatch;
  const size_t available = static_cast<size_t>(limit.rlim_cur);
  const size_t reserved = kOtherDescriptors + 2 * kWriters;
  return available <= reserved + 2 ? 1 : std::min(kLargestBatch, (available - reserved) / 2);
}

// Makes room for that many descriptors at once in the process's table of them: the table
// grows by doubling as descriptors are opened, and in a process of several threads each growth
// waits for the other threads to have left the old table, some milliseconds every time.
void makeRoomForDescriptors(size_t count) {
  const vb::UniqueFd any(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!any.isOpen()) return;
  // The lowest free descriptor from count on, given up again: the table keeps its size.
  const int high = ::fcntl(any.get(), F_DUPFD_CLOEXEC, static_cast<int>(count));
  if (high >= 0) ::close(high);
}

// Runs work(k) for every k below count, on up to that many threads, the calling one among
// them: a save of one module starts none (a thread takes about a millisecond to start).
void onThreads(size_t count, size_t threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next = 0;
  const auto worker = [&] {
    for (size_t k; (k = next++) < count;) work(k);
  };
  std::vector<std::jthread> pool(std::max<size_t>(std::min(threads, count), 1) - 1);
  for (std::jthread& thread : pool) thread = std::jthread(worker);
  worker();
}

// What became of each module's save, in the project's order: the Failure that refused it, or
// anything else it raised, which is raised again once every module had its turn.
class Outcomes {
 public:
  explicit Outcomes(size_t count) : failed_(count), broken_(count) {}

  // Runs step for module i; whether it went through.
  bool run(size_t i, const std::function<void()>& step) {
    try {
      step();
      return true;
    } catch (const Failure& failure) {
      failed_[i] = failure.what();
    } catch (...) {
      broken_[i] = std::current_exception();
    }
    return false;
  }
  std::vector<std::string> failures() && {
    for (const std::exception_ptr& exception : broken_)
      if (exception) std::rethrow_exception(exception);
    std::vector<std::string> failures;
    for (std::optional<std::string>& failure : failed_)
      if (failure) failures.push_back(std::move(*failure));
    return failures;
  }

 private:
  std::vector<std::optional<std::string>> failed_;
  std::vector<std::exception_ptr> broken_;
};

// The changed modules of a project saved together, a batch at a time, each step over the whole
// batch before the next: the locks, the checks and the temporary files, the fsyncs, the
// renames (a module alone is checked after its temporary file is written, while the disk takes
// it); a module that fails a step takes no other, and its file stays as it was. Once all are
// renamed, each folder they were renamed in is synced.
class ProjectSave {
 public:
  ProjectSave(Project& project, const win32::ReplaceCalls& calls) : calls_(calls) {
    for (Component& component : project.components) {
      if (!component.file->changed()) continue;
      modules_.push_back(component.file.get());
      const std::filesystem::path folder = component.file->path().parent_path();
      listings_.try_emplace(folder, folder);
    }
  }

  std::vector<std::string> run() && {
    Outcomes outcomes(modules_.size());
    const std::vector<size_t> order = lockingOrder();
    const size_t batch = batchSize();
    for (size_t first = 0; first < order.size(); first += batch)
      saveTogether(std::span(order).subspan(first, std::min(batch, order.size() - first)), outcomes);
    // The renames are on the disk once their folders are.
    std::vector<std::string> notDurable;
    for (const std::filesystem::path& folder : renamedIn_) {
      try {
        win32::syncFolder(folder, calls_);
      } catch (const vb::Error& error) {
        notDurable.push_back(error.description());
      }
    }
    std::vector<std::string> failures = std::move(outcomes).failures();
    failures.insert(failures.end(), notDurable.begin(), notDurable.end());
    return failures;
  }

 private:
  // The modules in the order of their paths, which every save takes their locks in: two saves
  // of the same modules at once wait for each other, never each for a lock the other holds.
  std::vector<size_t> lockingOrder() const {
    std::vector<size_t> order(modules_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return modules_[a]->path() < modules_[b]->path(); });
    return order;
  }

  void saveTogether(std::span<const size_t> batch, Outcomes& outcomes) {
    std::vector<std::optional<ModuleFile::Saving>> saving(batch.size());
    makeRoomForDescriptors(2 * batch.size() + kOtherDescriptors);
    for (size_t k = 0; k < batch.size(); ++k)
      outcomes.run(batch[k], [&] { saving[k].emplace(*modules_[batch[k]], calls_); });
    const auto step = [&](size_t threads, const std::function<void(size_t)>& what) {
      onThreads(batch.size(), threads, [&](size_t k) {
        if (saving[k] && !outcomes.run(batch[k], [&] { what(k); })) saving[k].reset();
      });
    };
    const auto listing = [&](size_t k) { return &listings_.at(modules_[batch[k]]->path().parent_path()); };
    if (batch.size() == 1) {
      step(1, [&](size_t k) { saving[k]->writeDurably(listing(k)); });
    } else {
      step(kWriters, [&](size_t k) { saving[k]->write(listing(k)); });
      step(kWaiters, [&](size_t k) { saving[k]->makeDurable(); });
    }
    step(kRenamers, [&](size_t k) { saving[k]->commit(); });
    for (const std::optional<ModuleFile::Saving>& saved : saving)
      if (saved) renamedIn_.insert(saved->folder());
    // A file replaced is freed once its lock lets go of it, and freeing it may wait for the disk.
    onThreads(batch.size(), kWaiters, [&](size_t k) { saving[k].reset(); });
  }

  win32::ReplaceCalls calls_;
  std::vector<ModuleFile*> modules_;  // the changed ones, in the project's order
  std::map<std::filesystem::path, win32::FolderListing> listings_;
  std::set<std::filesystem::path> renamedIn_;
};

}  // namespace

std::vector<std::string> saveProject(Project& project, const win32::ReplaceCalls& calls) {
  return ProjectSave(project, calls).run();
}

}  // namespace ide
