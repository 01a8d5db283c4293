/*
 * Finds the file a Windows-style relative path means on a file system that may tell case apart.
 * The path is split at both kinds of slash and walked one part at a time, taking the exact name
 * where it exists and otherwise an entry equal but for case.
 */
#include "platform/ide/project_path.h"

#include <set>
#include <string>
#include <vector>

#include "platform/runtime/strings.h"

namespace ide {

namespace {

// A doubled or trailing separator gives an empty part, which the caller skips.
std::vector<std::string> partsOf(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(std::move(part));
  return parts;
}

// A second character ':' is enough, so "C:Main.bas" counts as absolute too.
bool isAbsolute(std::string_view path) {
  return path.starts_with('\\') || path.starts_with('/') || (path.size() >= 2 && path[1] == ':');
}

std::optional<std::filesystem::path> entryIgnoringCase(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  // The set is sorted, so when several entries differ only in case the pick does not depend on the
  // order in which the folder lists them.
  std::set<std::string> matches;
  const std::string wanted = vb::LCase(name);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string entryName = entry.path().filename().string();
    if (vb::LCase(entryName) == wanted) matches.insert(entryName);
  }
  if (matches.empty()) return std::nullopt;
  return folder / *matches.begin();
}

}  // namespace

std::optional<std::filesystem::path> findProjectFile(const std::filesystem::path& folder, std::string_view windowsPath) {
  // A drive or a root of another machine's file system cannot be found here.
  if (windowsPath.empty() || isAbsolute(windowsPath)) return std::nullopt;
  std::filesystem::path found = folder.empty() ? std::filesystem::path(".") : folder;
  for (const std::string& part : partsOf(windowsPath)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // From /work/app, "..\Shared\Util.bas" becomes /work/app/../Shared/Util.bas, which the
      // normalising at the end turns into /work/Shared/Util.bas.
      found /= "..";
      continue;
    }
    std::error_code ec;
    if (std::filesystem::exists(found / part, ec)) {
      found /= part;
    } else if (auto match = entryIgnoringCase(found, part)) {
      found = *match;
    } else {
      return std::nullopt;
    }
  }
  return found.lexically_normal();
}

}  // namespace ide
