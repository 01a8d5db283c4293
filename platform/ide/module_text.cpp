/*
 * Holds a module's visible lines in a gap buffer, where inserted lines take the line end set at
 * construction.
 */
#include "platform/ide/module_text.h"

namespace ide {

ModuleText::ModuleText(std::vector<CodeLine> lines, LineEnd newLines)
    : lines_(std::move(lines)), newLines_(newLines) {}

void ModuleText::insert(size_t at, std::vector<std::string> texts) {
  std::vector<CodeLine> inserted;
  inserted.reserve(texts.size());
  // A new line has no hidden lines and no fileBytes, as no file has held it yet.
  for (std::string& text : texts) inserted.push_back({std::move(text), newLines_, {}, {}});
  lines_.insert(at, inserted.begin(), inserted.end());
}

std::vector<std::string> ModuleText::visibleLines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) out.push_back(lines_[i].text);
  return out;
}

}  // namespace ide
