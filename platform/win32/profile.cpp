#include "platform/win32/profile.h"

#include <algorithm>
#include <optional>

#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"
#include "platform/win32/file_store.h"
#include "platform/win32/platform_dir.h"
#include "platform/win32/win_error.h"
#include "platform/win32/windows_path.h"

namespace win32 {

namespace fs = std::filesystem;

namespace {

// One line of the file with its line end ("\r\n", "\n" or none at the end of the file).
struct Line {
  std::string_view text;
  std::string_view end;
};

std::vector<Line> splitLines(std::string_view contents) {
  std::vector<Line> lines;
  for (size_t start = 0; start < contents.size();) {
    const size_t lf = contents.find('\n', start);
    const size_t stop = lf == std::string_view::npos ? contents.size() : lf;
    const size_t textEnd = stop > start && contents[stop - 1] == '\r' ? stop - 1 : stop;
    lines.push_back({contents.substr(start, textEnd - start), contents.substr(textEnd, (lf == std::string_view::npos ? stop : lf + 1) - textEnd)});
    start = lf == std::string_view::npos ? contents.size() : lf + 1;
  }
  return lines;
}

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The section a line opens, if it is a "[section]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  const std::string_view t = trimmed(line);
  if (!t.starts_with('[')) return std::nullopt;
  const size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimmed(t.substr(1, close - 1));
}

// The key of a "key=value" line; comment lines have none.
std::optional<std::string_view> keyOf(std::string_view line) {
  const std::string_view t = trimmed(line);
  const size_t equals = t.find('=');
  if (t.starts_with(';') || equals == std::string_view::npos) return std::nullopt;
  return trimmed(t.substr(0, equals));
}

std::string valueOf(std::string_view line) {
  std::string_view value = trimmed(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// The file's text; nothing when it does not exist. A NUL byte makes it no profile file, and a
// section line cut short would hide every key below it from readers and writers alike.
std::optional<std::string> readProfile(const fs::path& file) {
  std::optional<std::string> contents = readWholeFile(file);
  if (!contents) return contents;
  if (const size_t nul = contents->find('\0'); nul != std::string::npos) {
    const size_t line = 1 + static_cast<size_t>(std::count(contents->begin(), contents->begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    raiseDamagedFile(file, line, "a NUL byte: this is no text file");
  }
  size_t number = 0;
  for (const Line& line : splitLines(*contents)) {
    ++number;
    if (trimmed(line.text).starts_with('[') && !sectionOf(line.text))
      raiseDamagedFile(file, number, "a section line without its \"]\"");
  }
  return contents;
}

bool breaksLines(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

std::string withKeySet(std::string_view contents, std::string_view section, std::string_view key, std::string_view value) {
  const std::vector<Line> lines = splitLines(contents);
  const std::string lineEnd = lines.empty() || lines.front().end.empty() ? "\r\n" : std::string(lines.front().end);
  const std::string entry = std::string(key) + "=" + std::string(value);

  // Where the section starts and the index after its last non-blank line.
  std::optional<size_t> header;
  size_t insertAfter = 0;
  std::optional<size_t> existing;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = sectionOf(lines[i].text)) {
      if (header) break;
      if (vb::sameText(*name, section)) header = insertAfter = i;
      continue;
    }
    if (!header) continue;
    if (!trimmed(lines[i].text).empty()) insertAfter = i;
    if (const auto k = keyOf(lines[i].text); k && vb::sameText(*k, key)) {
      existing = i;
      break;
    }
  }

  std::string out;
  const auto appendLine = [&](std::string_view text, std::string_view end) { out.append(text).append(end); };
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (existing == i) {
      appendLine(entry, line.end);
      continue;
    }
    appendLine(line.text, !existing && header && i == insertAfter && line.end.empty() ? std::string_view(lineEnd) : line.end);
    if (!existing && header && i == insertAfter) appendLine(entry, lineEnd);
  }
  if (!header) {
    if (!lines.empty() && lines.back().end.empty()) out += lineEnd;
    out.append("[").append(section).append("]").append(lineEnd);
    appendLine(entry, lineEnd);
  }
  return out;
}

}  // namespace

fs::path profilePath(std::string_view fileName) {
  if (fileName.find_first_of("\\/") == std::string_view::npos) return windowsDir() / std::string(fileName);
  return resolveWindowsPath(fileName);
}

int32_t WritePrivateProfileStringA(std::string_view appName, std::string_view keyName, std::string_view string,
                                   std::string_view fileName) {
  if (appName.empty() || keyName.empty() || fileName.empty() || breaksLines(appName) || breaksLines(keyName) ||
      breaksLines(string) || appName.find(']') != std::string_view::npos || keyName.find('=') != std::string_view::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    // One writer at a time across processes, as the system serialises its profile calls.
    FileLock lock(platformDir() / "profile.lock", "the profile files");
    const fs::path file = profilePath(fileName);
    const std::string contents = readProfile(file).value_or("");
    replaceFile(file, withKeySet(contents, appName, keyName, string));
    SetLastError(ERROR_SUCCESS);
    return 1;
  } catch (const vb::Error& e) {
    SetLastError(errorCodeFor(e));
    return 0;
  }
}

std::string readProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
  for (ProfileEntry& entry : readProfileSection(fileName, section))
    if (vb::sameText(entry.key, key)) return std::move(entry.value);
  return std::string(defaultValue);
}

std::vector<ProfileEntry> readProfileSection(std::string_view fileName, std::string_view section) {
  const std::optional<std::string> contents = readProfile(profilePath(fileName));
  std::vector<ProfileEntry> entries;
  if (!contents) return entries;
  bool inSection = false;
  for (const Line& line : splitLines(*contents)) {
    if (const auto name = sectionOf(line.text)) {
      if (inSection) break;
      inSection = vb::sameText(*name, section);
    } else if (const auto key = keyOf(line.text); inSection && key) {
      entries.push_back({std::string(*key), valueOf(line.text)});
    }
  }
  return entries;
}

}  // namespace win32
