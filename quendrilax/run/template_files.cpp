/*
 * Converts template files to the text the add-in works with, and back: in memory lines end in
 * CRLF, and the file's last line end is dropped. readTemplates starts from the defaults, lays the
 * folder's files over them and then checks the section markers. refuseUnwritable is a separate
 * step, for a caller that knows the code page. The loops over the templates run on the kFiles
 * table, and their errors name the file or the template's origin.
 */
#include "quendrilax/run/template_files.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ide/files/atomic_file.h"
#include "platform/runtime/utf8.h"
#include "quendrilax/templates/sections.h"
#include "quendrilax/templates/template_texts.h"

namespace run {

namespace {

namespace fs = std::filesystem;

// The files, and which of the add-in's templates each holds.
struct File {
  const char* name;
  int index;
  // Lets one loop reach each template: templates.*file.member reads as templates.*(file.member).
  Template Templates::*member;
};
constexpr File kFiles[] = {
    {"module.txt", quendrilax::Templates::Module, &Templates::module},
    {"header.txt", quendrilax::Templates::Header, &Templates::header},
    {"footer.txt", quendrilax::Templates::Footer, &Templates::footer},
};

// A folder or a pipe where a template file should be would read as empty, or wait for ever.
void refuseAllButRegularFiles(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) throw std::runtime_error(file.string() + ": a folder, not a template file");
  if (fs::is_fifo(status)) throw std::runtime_error(file.string() + ": a FIFO (a named pipe), not a template file");
  if (fs::exists(status) && !fs::is_regular_file(status))
    throw std::runtime_error(file.string() + ": not a regular file, and so no template file");
}

Template readTemplate(const fs::path& file) {
  refuseAllButRegularFiles(file);
  const std::string bytes = ide::readWholeFile(file);
  // Text saved as UTF-16 is caught here, as its ASCII characters carry NUL bytes.
  if (bytes.find('\0') != std::string::npos)
    throw std::runtime_error(file.string() + ": not a text file (it holds a NUL byte)");
  return {templateText(bytes), file.string()};
}

// The text as a file that templateText gives back as it is: LF line ends, and an empty last
// line for a text that ends in a line end.
bool isUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();)
    if (!vb::nextCodePoint(text, i)) return false;
  return true;
}

std::string fileTextOf(std::string_view text) {
  std::string file;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    file += text[i] == '\r' ? '\n' : text[i];
  }
  // templateText drops the last line end, so one more is added for it to drop: "A\r\n" becomes
  // "A\n", then "A\n\n", which reads back as "A\r\n".
  if (file.ends_with('\n')) file += '\n';
  return file;
}

}  // namespace

std::string templateText(std::string_view fileText) {
  std::string text;
  for (size_t i = 0; i < fileText.size(); ++i) {
    const char c = fileText[i];
    if (c != '\r' && c != '\n') {
      text += c;
      continue;
    }
    // A pair is stepped over whole before the test for the end, so a final CRLF counts as one line
    // end and is dropped: "A\nB\r\n" gives "A\r\nB". A lone CR or LF becomes a pair too.
    if (c == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') ++i;
    if (i + 1 < fileText.size()) text += "\r\n";
  }
  return text;
}

std::optional<fs::path> repositoryTemplates(const fs::path& vbp) {
  // The nearest folder wins, the project's own first. The path is made absolute so that the climb
  // reaches the root even from a bare file name.
  for (fs::path folder = fs::absolute(vbp).parent_path();; folder = folder.parent_path()) {
    std::error_code ec;
    if (fs::is_directory(folder / kRepositoryFolder, ec)) return folder / kRepositoryFolder;
    if (folder == folder.parent_path()) return std::nullopt;
  }
}

Templates defaultTemplates() {
  Templates templates;
  for (const File& file : kFiles)
    templates.*file.member = {quendrilax::Templates::defaultText(file.index), "the default"};
  return templates;
}

Templates readTemplates(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw std::runtime_error(folder.string() + ": no folder of templates");
  // A file the folder lacks leaves its default in place; an empty one replaces it with an empty
  // text.
  Templates templates = defaultTemplates();
  for (const File& file : kFiles) {
    std::error_code ec;
    if (fs::exists(folder / file.name, ec)) templates.*file.member = readTemplate(folder / file.name);
  }
  refuseUnpairedMarkers(templates);
  return templates;
}

void writeDefaultTemplates(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw std::runtime_error(folder.string() + ": cannot be made (" + ec.message() + ")");
  for (const File& file : kFiles) {
    const std::string bytes = fileTextOf(quendrilax::Templates::defaultText(file.index));
    ide::replaceFile(folder / file.name, [&](const auto& put) { put(bytes); });
  }
}

void refuseUnpairedMarkers(const Templates& templates) {
  for (const File& file : kFiles) {
    const Template& t = templates.*file.member;
    if (const std::string marker = quendrilax::unpairedMarker(t.text); !marker.empty())
      throw std::runtime_error(t.origin + ": the template's " + marker +
                               " has no partner; a section needs an opening and a closing " + marker);
  }
}

void refuseUnwritable(const Templates& templates, const ide::CodePage& codePage) {
  for (const File& file : kFiles) {
    const Template& t = templates.*file.member;
    size_t lineNumber = 1;
    // at may equal the size, so that an empty text or an empty last line still counts as a line.
    // In "A\r\nB", of size 4, the lines start at 0 and 3; at is then 6 and the loop ends.
    for (size_t at = 0; at <= t.text.size(); ++lineNumber) {
      const size_t end = std::min(t.text.find("\r\n", at), t.text.size());
      const std::string_view line = std::string_view(t.text).substr(at, end - at);
      if (!codePage.encode(line)) {
        std::string why = "the text cannot be written in code page " + std::to_string(codePage.number());
        if (line.starts_with("\xEF\xBB\xBF")) why += " (it begins with a UTF-8 byte-order mark)";
        // Comes last because it overwrites both reasons above: for bytes that are not UTF-8, the
        // code page is not the cause.
        if (!isUtf8(line)) why = "not UTF-8 text, as template files are read";
        throw std::runtime_error(t.origin + " line " + std::to_string(lineNumber) + ": " + why);
      }
      at = end + 2;
    }
  }
}

}  // namespace run
