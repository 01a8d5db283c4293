#pragma once
// What a full run (DoIt with neither flag set) leaves alone, and why; and the comments with
// which the user asks it to leave a procedure or a whole module alone:
//
//   Sub Tuned()
//       ' quendrilax: skip          the declaration's next line: the procedure gets nothing
//
//   ' quendrilax: skip-module       above the first procedure: the module gets nothing

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/arithmetic.h"

namespace quendrilax {

enum class LeftReason {
  Comments,       // comments of the user's stand in both places of header and footer
  OwnHandler,     // its own error handling would clash with the inserted text
  OneLine,        // written on one line
  NoClosingLine,  // no closing line of its own below it
  Skipped,        // the user's skip comment
};

struct LeftProcedure {
  std::string sName;
  vb::Long lLine = 0;  // its declaration's
  LeftReason reason = LeftReason::Comments;
};

struct LeftAlone {
  bool moduleSkipped = false;  // the module's skip-module comment: nothing is looked at
  std::vector<LeftProcedure> procedures;
};

// Whether the line is the comment "' quendrilax: skip", or "' quendrilax: skip-module", case
// and blanks ignored.
bool isSkipComment(std::string_view line);
bool isSkipModuleComment(std::string_view line);

}  // namespace quendrilax
