/*
 * Reads a .vbp line by line into a Project and loads each module it names, then writes changed
 * modules back. The .vbp is decoded as a whole, each key=value line is either the project's name
 * or a component, and each component's path is looked up from the .vbp's folder. Loading stops at
 * the first Failure, while saving collects failures and goes on.
 */
#include "platform/ide/project_loader.h"

#include <optional>
#include <string_view>

#include "platform/automation/member_table.h"
#include "platform/ide/atomic_file.h"
#include "platform/ide/failure.h"
#include "platform/ide/project_path.h"

namespace ide {

namespace {

// The carriage return is taken off the back because lines are split at the line feed alone, which
// leaves it on each CRLF line.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Quotes go only as a pair: a lone quote mark, or one at one end only, stays.
std::string_view unquoted(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The component type a .vbp key names; Form= may still turn out an MDI form.
std::optional<int32_t> componentTypeOf(std::string_view key) {
  static constexpr std::pair<std::string_view, int32_t> kKeys[] = {
      {"Module", component_type::StdModule},       {"Class", component_type::ClassModule},
      {"Designer", component_type::MSForm},        {"Form", component_type::Form},
      {"PropertyPage", component_type::PropertyPage}, {"UserControl", component_type::UserControl},
  };
  for (const auto& [name, type] : kKeys)
    if (vb::sameText(key, name)) return type;
  // A key not in the table is no error: loadProject passes over such a line.
  return std::nullopt;
}

std::string decodedProjectFile(const std::filesystem::path& vbp, const CodePage& codePage) {
  const std::string bytes = readWholeFile(vbp);
  refuseNulBytes(vbp, bytes);
  auto text = codePage.decode(bytes);
  if (!text) throw Failure(vbp.string() + ": not text in code page " + std::to_string(codePage.number()));
  return std::move(*text);
}

Component readComponent(const std::filesystem::path& vbp, size_t lineNumber, int32_t type, std::string_view value,
                        const CodePage& codePage) {
  std::string_view entryName;
  std::string_view windowsPath = value;
  // Module=Name; path and Class=Name; path carry the name, the others only the path.
  if (type == component_type::StdModule || type == component_type::ClassModule) {
    // "Counter; Counter.cls" gives the name Counter and the path Counter.cls. Without a semicolon
    // the whole value is the path and the entry name stays empty.
    if (const size_t semicolon = value.find(';'); semicolon != std::string_view::npos) {
      entryName = trimmed(value.substr(0, semicolon));
      windowsPath = trimmed(value.substr(semicolon + 1));
    }
  }
  const auto path = findProjectFile(vbp.parent_path(), unquoted(windowsPath));
  if (!path) failAt(vbp, lineNumber, std::string(windowsPath) + ": file not found");

  Component component;
  component.file = std::make_shared<ModuleFile>(ModuleFile::read(*path, codePage));
  const ModuleHeader& header = component.file->header();
  // Only the module's own header tells an MDI form from a form, so the type is settled after the
  // file has been read.
  component.type = type == component_type::Form && vb::sameText(header.objectClass, "VB.MDIForm")
                       ? component_type::MDIForm
                       : type;
  // The name in the file's header wins over the one in the .vbp; the file name without its
  // extension is the last resort, so a component gets a name even when its header has none.
  if (!header.vbName.empty())
    component.name = header.vbName;
  else if (!entryName.empty())
    component.name = entryName;
  else if (!header.objectName.empty())
    component.name = header.objectName;
  else
    component.name = path->stem().string();
  return component;
}

}  // namespace

Project loadProject(const std::filesystem::path& vbp, const CodePage& codePage) {
  // The views taken below (rest, line, key, value) point into text, so it has to live until the
  // loop is done.
  const std::string text = decodedProjectFile(vbp, codePage);
  Project project;
  project.path = vbp;
  // The file's name without extension stands until a Name= line replaces it.
  project.name = vbp.stem().string();
  std::string_view rest = text;
  for (size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
    const size_t lf = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, lf));
    // The rest is cut before the line is looked at, so that continue cannot repeat a line; a last
    // line without a line feed leaves it empty and ends the loop.
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (line.starts_with('[')) break;  // the sections that follow belong to other tools
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (vb::sameText(key, "Name"))
      project.name = unquoted(value);
    else if (const auto type = componentTypeOf(key))
      project.components.push_back(readComponent(vbp, lineNumber, *type, value, codePage));
  }
  return project;
}

std::vector<std::string> saveProject(Project& project) {
  std::vector<std::string> failures;
  for (Component& component : project.components) {
    // The catch sits inside the loop so that one module's Failure does not keep the later ones
    // from being written.
    try {
      component.file->save();
    } catch (const Failure& failure) {
      failures.push_back(failure.what());
    }
  }
  return failures;
}

}  // namespace ide
