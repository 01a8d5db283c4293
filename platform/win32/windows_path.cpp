/*
 * Turns Windows paths into paths of this file system by walking them name by name and looking each
 * one up in the folder resolved so far. A lookup tries the exact name, then the name with case
 * ignored, then a short name, and last the name without ".exe". The first miss ends the lookups,
 * and later names are appended as written. The folders are read afresh on each call, so the result
 * follows their present contents.
 */
#include "platform/win32/windows_path.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/strings.h"
#include "platform/runtime/whole_number.h"

namespace win32 {

namespace fs = std::filesystem;

namespace {

struct ShortName {
  std::string stem;
  size_t number;
  std::string extension;
};

// "QUENDR~1.EXE" as its stem, number and extension.
std::optional<ShortName> parseShortName(std::string_view name) {
  const size_t tilde = name.rfind('~');
  // A tilde in first place would leave an empty stem, which every entry begins with.
  if (tilde == 0 || tilde == std::string_view::npos) return std::nullopt;
  const size_t dot = name.find('.', tilde);
  const std::string_view digits =
      name.substr(tilde + 1, dot == std::string_view::npos ? std::string_view::npos : dot - tilde - 1);
  const std::optional<size_t> number = vb::parseWholeNumber<size_t>(digits);
  if (!number || digits.size() > 6) return std::nullopt;
  return ShortName{std::string(name.substr(0, tilde)), *number,
                   dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1))};
}

std::string extensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A leading dot starts a name, not an extension: ".profile" has none.
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// The folder's entries sorted by name with case ignored.
std::vector<std::string> sortedEntries(const fs::path& folder) {
  // The upper-case key is built once per entry; names with equal keys are ordered by their real
  // spelling, so the result does not depend on the order of the directory.
  std::vector<std::pair<std::string, std::string>> keyed;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    keyed.emplace_back(vb::UCase(name), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> names;
  names.reserve(keyed.size());
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
  return names;
}

// The name of the entry of folder that name stands for.
std::optional<std::string> matchEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return std::string(name);
  const std::vector<std::string> entries = sortedEntries(folder);
  const std::string upper = vb::UCase(name);
  for (const std::string& entry : entries)
    if (vb::UCase(entry) == upper) return entry;
  if (const std::optional<ShortName> shortName = parseShortName(name)) {
    const std::string stem = vb::UCase(shortName->stem);
    const std::string extension = vb::UCase(shortName->extension);
    // Counts just the entries that fit both stem and extension. With Quendrilax, Quendrilax.log
    // and QuendroZ, quendr~2 skips the .log file and gives QuendroZ. Number 0 matches nothing,
    // since the count is 1 at the first fit.
    size_t seen = 0;
    for (const std::string& entry : entries)
      if (vb::UCase(entry).starts_with(stem) && vb::UCase(extensionOf(entry)) == extension &&
          ++seen == shortName->number)
        return entry;
  }
  // Each retry is four characters shorter, so the recursion ends.
  if (upper.size() > 4 && upper.ends_with(".EXE")) return matchEntry(folder, name.substr(0, name.size() - 4));
  return std::nullopt;
}

}  // namespace

fs::path resolveWindowsPath(std::string_view windowsPath) {
  const bool absolute = !windowsPath.empty() && (windowsPath.front() == '\\' || windowsPath.front() == '/');
  fs::path resolved = absolute ? fs::path("/") : fs::path();
  bool matching = true;
  size_t start = 0;
  while (start <= windowsPath.size()) {
    const size_t end = std::min(windowsPath.find_first_of("\\/", start), windowsPath.size());
    const std::string_view name = windowsPath.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (name == "." || name == "..") {
      // Dot names are kept for the file system to interpret and do not end the matching.
      resolved /= std::string(name);
      continue;
    }
    std::optional<std::string> entry;
    if (matching) entry = matchEntry(resolved.empty() ? fs::path(".") : resolved, name);
    matching = entry.has_value();
    resolved /= entry ? *entry : std::string(name);
  }
  return resolved;
}

std::string windowsPathOf(const fs::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

}  // namespace win32
