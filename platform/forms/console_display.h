#pragma once
// A display for programs run at a console: each message box is printed to standard output as
//
//   [MsgBox "TITLE" style STYLE]
//   TEXT
//   [end]
//
// (the title escaped as in quotes: \\ \" \r \n \t; each CR or CR LF of the text printed as a
// line feed) and answered with its default button, after the user has pressed Enter (asked
// for with "(press Enter)") when standard input is a terminal.

#include <iosfwd>
#include <string>

#include "platform/automation/member_table.h"

namespace forms {

class ConsoleDisplay : public automation::Dispatch<ConsoleDisplay> {
 public:
  // Standard output; waits for Enter on standard input when that is a terminal.
  ConsoleDisplay();
  // Prints to out; waits for a line of enterFrom unless it is null.
  ConsoleDisplay(std::ostream& out, std::istream* enterFrom);

  static const automation::MemberTable<ConsoleDisplay>& members();

  int16_t MsgBox(const std::string& prompt, int32_t style, const std::string& title);

 private:
  std::ostream& out_;
  std::istream* enterFrom_;
};

}  // namespace forms
