#pragma once
// Recognising a block the add-in inserted: the module header, a procedure's header or its
// footer, as the current template makes it in that place. Lines are compared as VB compares
// code: case ignored, a run of blanks and tabs the same as one blank, blanks and tabs at either
// end of no account, so that a block the IDE re-listed (CONST as Const, Goto as GoTo) is still
// the add-in's. Where the template has "%d" any date may stand, where it has "%n" or "%o" any
// name: the block of a procedure or a module renamed since is found, and its names are told.
// A block with a line added, taken out or changed is the user's.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilax {

// Where a block holds a name: its template has "%n" (the procedure's) or "%o" (the module's)
// there.
struct NameInBlock {
  size_t line = 0;  // of the block, from 0
  size_t at = 0;    // the name's bytes in that line
  size_t size = 0;
  char placeholder = 'n';
};

class InsertedBlock {
 public:
  // The blocks processing inserts, from their template with its sections resolved for the
  // place and its placeholders left in.
  static InsertedBlock moduleHeader(std::string_view sResolved);
  static InsertedBlock procedureHeader(std::string_view sResolved, std::string_view sKind);
  static InsertedBlock footer(std::string_view sResolved, std::string_view sKind);

  size_t lineCount() const { return lines_.size(); }

  // Whether lines[from ..] begin with the block; names (when asked for) then tells where the
  // names stand, in line order.
  bool isAt(const std::vector<std::string_view>& lines, size_t from, std::vector<NameInBlock>* names = nullptr) const;

 private:
  // One line of the block as VB compares it, cut at its placeholders: the texts between them
  // (in upper case) and which placeholder follows each but the last.
  struct LinePattern {
    std::vector<std::string> pieces;
    std::vector<char> placeholders;
  };
  static InsertedBlock fromText(std::string_view sText);
  static bool lineMatches(const LinePattern& pattern, std::string_view line, size_t lineIndex,
                          std::vector<NameInBlock>* names);

  std::vector<LinePattern> lines_;
};

// The block's lines with every name brought up to date: sName where "%n" stands, sModuleName
// where "%o" stands; nothing when every name is current already. Names compare exactly, so a
// name whose case changed is brought up to date too.
std::optional<std::vector<std::string>> withCurrentNames(std::vector<std::string> blockLines,
                                                         const std::vector<NameInBlock>& names, std::string_view sName,
                                                         std::string_view sModuleName);

// The names the lines declare, as a module header's declarations do (Private Const msMODULE
// As String = "Ledger" declares msMODULE).
std::vector<std::string> namesDeclaredBy(const std::vector<std::string>& lines);

// Whether the line holds one of the names as a word of its own, case ignored: in code, in a
// string or in a comment alike.
bool usesAnyOf(std::string_view line, const std::vector<std::string>& names);

// Whether the line, after its blanks and tabs, is an apostrophe alone: the marker line the
// add-in writes at the start of a header and at the end of a footer.
bool isMarkerLine(std::string_view line);

}  // namespace quendrilax
