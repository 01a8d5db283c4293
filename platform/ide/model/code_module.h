#pragma once
// CodeModule: the text of one component's module, addressed by 1-based line numbers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/ide/files/module_file.h"

namespace ide {

class CodeModule : public automation::Dispatch<CodeModule> {
 public:
  static const automation::MemberTable<CodeModule>& members();

  CodeModule(std::string name, std::shared_ptr<ModuleFile> file) : name_(std::move(name)), file_(std::move(file)) {}

  const std::string& Name() const { return name_; }
  vb::Long CountOfLines() const;
  // Lines start .. start + count - 1 joined by CR LF; 9 when they are not all in the module.
  std::string Lines(vb::Long start, vb::Long count) const;
  // The lines of text before line; line = CountOfLines + 1 appends, other lines outside
  // 1 .. CountOfLines + 1 raise 9.
  void InsertLines(vb::Long line, std::string_view text);
  // Takes out lines start .. start + count - 1: 5 for a negative count, 9 when they are not
  // all in the module.
  void DeleteLines(vb::Long start, vb::Long count);
  // Puts text in the place of the line; a text of several lines puts them all there. 9 for a
  // line outside 1 .. CountOfLines.
  void ReplaceLine(vb::Long line, std::string_view text);

 private:
  std::string name_;
  std::shared_ptr<ModuleFile> file_;
};

}  // namespace ide
