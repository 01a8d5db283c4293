/*
 * Searches the modules of a project line by line for a declaration of ShowError and stops at the
 * first one. A plain search for the name, blind to case, sorts out lines before the slower regular
 * expression is tried.
 */
#include "quendrilax/run/error_routine.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace run {

namespace {

bool holdsName(std::string_view line) {
  // Must be in lower case, since only the characters of the line are lowered.
  constexpr std::string_view kName = "showerror";
  return std::search(line.begin(), line.end(), kName.begin(), kName.end(),
                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }) != line.end();
}

}  // namespace

bool declaresErrorRoutine(const ide::Project& project) {
  // Tied to the start of the line, so "Private Sub ShowError(" matches but "Call ShowError(" does
  // not.
  static const std::regex declaration(R"(^\s*(?:(?:public|private|friend)\s+)?(?:static\s+)?(?:sub|function)\s+)"
                                      R"(showerror\s*\()",
                                      std::regex::icase);
  for (const ide::Component& component : project.components) {
    const ide::ModuleText& text = component.file->text();
    for (size_t i = 0; i < text.size(); ++i) {
      const std::string_view line = text.text(i);
      if (!holdsName(line)) continue;  // most lines: the expression is not tried
      if (std::regex_search(line.begin(), line.end(), declaration)) return true;
    }
  }
  return false;
}

}  // namespace run
