/*
 * Reads and changes INI files as lines that view the file's text, so that a write touches one
 * entry and passes the other lines through. Both directions start in readProfile, which turns
 * UTF-16 into UTF-8 and refuses damaged text before a line is used. A read collects the entries of
 * the first section that matches; a write runs withKeySet on the text, encodes the result with
 * fileBytes and replaces the file, under one lock. Callers' names are ANSI and take the form of
 * the file's text before they are compared with it.
 */
#include "platform/win32/profile.h"

#include <algorithm>
#include <optional>

#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "platform/win32/ansi.h"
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

// Joined again in order, the texts and ends give contents byte for byte, which withKeySet relies
// on. The lines are views into contents, which must outlive them. "a\r\nb" gives {"a", "\r\n"} and
// {"b", ""}; empty contents give no line.
std::vector<Line> splitLines(std::string_view contents) {
  std::vector<Line> lines;
  for (size_t start = 0; start < contents.size();) {
    const size_t lf = contents.find('\n', start);
    const size_t stop = lf == std::string_view::npos ? contents.size() : lf;
    // Without stop > start, a file that begins with an empty line would be read one byte before
    // its start.
    const size_t textEnd = stop > start && contents[stop - 1] == '\r' ? stop - 1 : stop;
    lines.push_back({contents.substr(start, textEnd - start),
                     contents.substr(textEnd, (lf == std::string_view::npos ? stop : lf + 1) - textEnd)});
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
  // Text after the first "]" is ignored: "[ a ] x" opens "a". "[]" opens a section with an empty
  // name, which differs from no section.
  const size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimmed(t.substr(1, close - 1));
}

// The key of a "key=value" line; comment lines have none.
std::optional<std::string_view> keyOf(std::string_view line) {
  // A header such as "[a=b]" would yield the key "[a", so callers ask sectionOf first.
  const std::string_view t = trimmed(line);
  const size_t equals = t.find('=');
  if (t.starts_with(';') || equals == std::string_view::npos) return std::nullopt;
  return trimmed(t.substr(0, equals));
}

// Expects a line for which keyOf found a key. The first "=" divides it, so "a=b=c" has the value
// "b=c". Blanks inside the quotes survive, as they are trimmed before the quotes go.
std::string valueOf(std::string_view line) {
  std::string_view value = trimmed(line.substr(line.find('=') + 1));
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// A profile file is ANSI text, or UTF-16 text behind its byte-order mark, as the system writes
// its Unicode profile files. The text of a UTF-16 file is kept as UTF-8, so that it goes back
// to the file unchanged; the "A" functions see its ANSI form.
enum class Encoding { Ansi, Utf16Le, Utf16Be };

// The text is held without its byte-order mark; encoding remembers which one toUtf16 has to put
// back.
struct ProfileText {
  std::string text;
  Encoding encoding = Encoding::Ansi;

  // ANSI text as it stands in this file's text, and back.
  std::string fromAnsiText(std::string_view ansi) const {
    return encoding == Encoding::Ansi ? std::string(ansi) : fromAnsi(ansi);
  }
  std::string toAnsiText(std::string_view s) const { return encoding == Encoding::Ansi ? std::string(s) : toAnsi(s); }
};

constexpr std::string_view kLittleEndianMark = "\xFF\xFE", kBigEndianMark = "\xFE\xFF";

// The UTF-8 form of UTF-16 text; nothing for an odd byte or a surrogate without its pair.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? char32_t(a) << 8 | b : char32_t(b) << 8 | a;
  };
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xDC00 && c < 0xE000) return std::nullopt;
    if (c >= 0xD800 && c < 0xDC00) {
      // The size is even, so a unit that starts inside bytes also ends inside them.
      if (i + 2 >= bytes.size()) return std::nullopt;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // low half is skipped here, on top of the loop's own step.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    vb::appendUtf8(out, c);
  }
  return out;
}

std::string toUtf16(std::string_view utf8, bool bigEndian) {
  std::string out(bigEndian ? kBigEndianMark : kLittleEndianMark);
  const auto put = [&](char32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out.append(1, bigEndian ? high : low).append(1, bigEndian ? low : high);
  };
  for (size_t i = 0; i < utf8.size();) {
    // The loop has no step of its own: nextCodePoint moves i on. What it cannot decode is written
    // as "?".
    const char32_t c = vb::nextCodePoint(utf8, i).value_or(U'?');
    if (c < 0x10000) {
      put(c);
    } else {
      // The reverse of the sum in fromUtf16: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
      // give D83D and whose lower ten, 0x200, give DE00.
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string fileBytes(const ProfileText& profile) {
  return profile.encoding == Encoding::Ansi ? profile.text
                                            : toUtf16(profile.text, profile.encoding == Encoding::Utf16Be);
}

// The file's text; nothing when it does not exist. A NUL byte makes it no profile file, and a
// section line cut short would hide every key below it from readers and writers alike.
std::optional<ProfileText> readProfile(const fs::path& file) {
  std::optional<std::string> contents = readWholeFile(file);
  if (!contents) return std::nullopt;
  ProfileText profile{std::move(*contents)};
  // This has to come before the search for NUL, because ASCII characters in UTF-16 have a zero
  // byte each and would make the file look damaged.
  if (profile.text.starts_with(kLittleEndianMark) || profile.text.starts_with(kBigEndianMark)) {
    const bool bigEndian = profile.text.starts_with(kBigEndianMark);
    std::optional<std::string> text = fromUtf16(std::string_view(profile.text).substr(2), bigEndian);
    if (!text) raiseDamagedFile(file, 0, "UTF-16 text that is cut short or holds half a character");
    profile = {std::move(*text), bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le};
  }
  const std::string& text = profile.text;
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    const size_t line =
        1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    raiseDamagedFile(file, line, "a NUL byte: this is no text file");
  }
  size_t number = 0;
  for (const Line& line : splitLines(text)) {
    ++number;
    if (trimmed(line.text).starts_with('[') && !sectionOf(line.text))
      raiseDamagedFile(file, number, "a section line without its \"]\"");
  }
  return profile;
}

// The length is given because a plain literal would end at its NUL and leave that byte out of the
// set.
bool breaksLines(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Works in two passes: the first finds the section and the key, the second copies the lines with
// the entry put in. Section and key must already be in the form of contents. Only the first
// section of that name counts, and in it the first line with the key, the same ones the readers
// use.
std::string withKeySet(std::string_view contents, std::string_view section, std::string_view key,
                       std::string_view value) {
  const std::vector<Line> lines = splitLines(contents);
  // New lines follow the first line's end; an empty file, or a single line without an end, gets
  // "\r\n".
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
    // Comment lines count as non-blank, so a new key lands below them but above the blank lines
    // before the next section. In a section with nothing in it, the header itself stays the place.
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
    // An empty existing equals no index. The whole line gives way to the caller's spelling of the
    // key, so " k = 0" becomes "K=1", with the old line end.
    if (existing == i) {
      appendLine(entry, line.end);
      continue;
    }
    // A last line without an end is given one first, or the entry would run on from it: "[S]"
    // would become "[S]k=v".
    appendLine(line.text,
               !existing && header && i == insertAfter && line.end.empty() ? std::string_view(lineEnd) : line.end);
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
  // A "]" would cut the section name short when read back, and a key "a=b" would come back as "a".
  // An empty value is allowed.
  if (appName.empty() || keyName.empty() || fileName.empty() || breaksLines(appName) || breaksLines(keyName) ||
      breaksLines(string) || appName.find(']') != std::string_view::npos ||
      keyName.find('=') != std::string_view::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    // One writer at a time across processes, as the system serialises its profile calls.
    FileLock lock(platformDir() / "profile.lock", "the profile files");
    // The lock is held from this read to the replacement; otherwise two writers could start from
    // the same text and the later one would drop the other's key.
    const fs::path file = profilePath(fileName);
    ProfileText profile = readProfile(file).value_or(ProfileText{});
    profile.text = withKeySet(profile.text, profile.fromAnsiText(appName), profile.fromAnsiText(keyName),
                              profile.fromAnsiText(string));
    replacePrivateFile(file, fileBytes(profile));
    SetLastError(ERROR_SUCCESS);
    return 1;
  } catch (const vb::Error& e) {
    SetLastError(errorCodeFor(e));
    return 0;
  }
}

// The first of duplicate keys wins, which is also the one a write replaces. A key that is present
// with an empty value gives that, not the default.
std::string readProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
  for (ProfileEntry& entry : readProfileSection(fileName, section))
    if (vb::sameText(entry.key, key)) return std::move(entry.value);
  return std::string(defaultValue);
}

// Takes no lock: a write replaces the file atomically, so a reader gets the old text or the new
// one whole.
std::vector<ProfileEntry> readProfileSection(std::string_view fileName, std::string_view section) {
  const std::optional<ProfileText> profile = readProfile(profilePath(fileName));
  std::vector<ProfileEntry> entries;
  if (!profile) return entries;
  const std::string wanted = profile->fromAnsiText(section);
  bool inSection = false;
  for (const Line& line : splitLines(profile->text)) {
    if (const auto name = sectionOf(line.text)) {
      if (inSection) break;
      // Keys above the first header belong to no section and are passed over, as inSection is
      // still false there.
      inSection = vb::sameText(*name, wanted);
    } else if (const auto key = keyOf(line.text); inSection && key) {
      entries.push_back({profile->toAnsiText(*key), profile->toAnsiText(valueOf(line.text))});
    }
  }
  return entries;
}

}  // namespace win32
