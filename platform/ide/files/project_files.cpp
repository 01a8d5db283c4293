#include "platform/ide/files/project_files.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/automation/member_table.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/files/atomic_file.h"
#include "platform/ide/files/project_path.h"

namespace ide {

namespace {

// How many modules are saved at once: enough for the disk to commit many files together.
constexpr size_t kSavers = 16;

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

// Each module is written, made durable and renamed into place on its own, so that a failure
// leaves every other file either old or new; the modules are saved side by side, since the disk
// commits files that wait for it together, and with one listing of each folder.
std::vector<std::string> saveProject(Project& project) {
  std::vector<ModuleFile*> changed;
  std::map<std::filesystem::path, win32::FolderListing> listings;
  for (Component& component : project.components) {
    if (!component.file->changed()) continue;
    changed.push_back(component.file.get());
    const std::filesystem::path folder = component.file->path().parent_path();
    listings.try_emplace(folder, folder);
  }
  std::vector<std::optional<std::string>> failed(changed.size());
  std::vector<std::exception_ptr> broken(changed.size());
  std::atomic<size_t> next = 0;
  const auto saveNext = [&] {
    for (size_t i; (i = next++) < changed.size();) {
      try {
        changed[i]->save(&listings.at(changed[i]->path().parent_path()));
      } catch (const Failure& failure) {
        failed[i] = failure.what();
      } catch (...) {
        broken[i] = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> savers(std::min(kSavers, changed.size()));
    for (std::jthread& saver : savers) saver = std::jthread(saveNext);
  }
  for (const std::exception_ptr& exception : broken)
    if (exception) std::rethrow_exception(exception);
  std::vector<std::string> failures;
  for (std::optional<std::string>& failure : failed)
    if (failure) failures.push_back(std::move(*failure));
  return failures;
}

}  // namespace ide
