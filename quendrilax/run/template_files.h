#pragma once
// The add-in's three editable templates kept as text files in a folder, so that a team keeps
// them in its repository: module.txt (the module header), header.txt (the procedure header)
// and footer.txt (the footer). A folder may hold any of them; the others are the defaults.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ide/files/code_page.h"

namespace run {

// One template and where it comes from, as a message names it: its file, or "the default".
struct Template {
  std::string text;
  std::string origin;
};

struct Templates {
  Template module, header, footer;
};

// The repository's own templates: the folder .quendrilax beside the project or in the
// nearest folder above it that has one.
constexpr std::string_view kRepositoryFolder = ".quendrilax";
std::optional<std::filesystem::path> repositoryTemplates(const std::filesystem::path& vbp);

// The add-in's built-in templates.
Templates defaultTemplates();

// The folder's templates: each file's lines joined by CR LF as the add-in's text boxes hold
// them, the line end of the last line no line of its own; a file it lacks is the default.
// Raises std::runtime_error naming the file when one is no text (a NUL byte), a folder, a
// FIFO or cannot be read, and when a marker of a section has no partner, so that a template
// that cannot work is refused before any module is touched; naming the folder when it is none.
Templates readTemplates(const std::filesystem::path& folder);

// Writes the defaults into the folder, which it makes when it is missing, as readTemplates
// gives them back. Raises std::runtime_error naming the file that cannot be written.
void writeDefaultTemplates(const std::filesystem::path& folder);

// Raises std::runtime_error naming the template's origin and the marker ("%f" or "%m") that
// has no partner.
void refuseUnpairedMarkers(const Templates& templates);

// Raises std::runtime_error naming the template's origin and line when the code page cannot
// hold a line of it: found before any module is touched, not when the module is saved.
void refuseUnwritable(const Templates& templates, const ide::CodePage& codePage);

// The text of one such file, its line ends LF, CR LF or CR.
std::string templateText(std::string_view fileText);

}  // namespace run
