#pragma once
// The procedure scanner: routines of frmAddIn that read a code module line by line and find
// procedure declarations and the lines that begin with a given text. They never change the
// module and keep nothing between calls.

#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/arithmetic.h"
#include "quendrilax/host/vbide.h"

namespace quendrilax {

// What FindUm found beyond the first line of a declaration: its last line (a declaration
// continues while its lines end in " _") and its text with the continuation lines joined.
struct DeclarationText {
  vb::Long lLastLine = 0;
  std::string sText;
};

// What the walk's search for the next declaration passed over: the lines above it, read on
// the way so that nobody reads them again.
struct PassedLines {
  // in: the procedure's closing line, "End " and its kind word; empty when none is looked for
  std::string sClosing;
  // Every line passed, from the first line searched up to the declaration found or the
  // module's end: where the add-in's copy of the module holds it, which stays put while the
  // copy lives, or where held keeps the lines read from the IDE one by one.
  std::vector<std::string_view> lines;
  std::forward_list<std::string> held;
  vb::Long lClosingLine = 0;  // the first line passed that is a closing line; 0 when none is
};

// The next declaration at or after lLine: its line, or 0 when there is none. On success lLine
// is set to that line and sKind ("Function", "Sub" or "Property") and sName describe it. A
// declaration may be indented with blanks and tabs.
vb::Long FindUm(vb::Long& lLine, const host::CodeModule& oModule, std::string& sKind, std::string& sName);
vb::Long FindUm(vb::Long& lLine, const host::CodeModule& oModule, std::string& sKind, std::string& sName,
                DeclarationText& declaration);
vb::Long FindUm(vb::Long& lLine, const host::CodeModule& oModule, std::string& sKind, std::string& sName,
                DeclarationText& declaration, PassedLines& passed);

// Whether sLine, after its blanks and tabs, begins with sClosing ("End Sub"), case ignored.
// A comment behind it does not matter; a commented closing line is none.
bool isClosingLine(std::string_view sLine, std::string_view sClosing);

// Whether sLine begins with sPrefix and a blank (case ignored) and holds a "(" after it; then
// sName is the word in front of that "(".
vb::Boolean Check(vb::Boolean& bFound, std::string_view sLine, std::string_view sPrefix, std::string& sName);

// The position of the nearest blank at or before lPos; raises 5 when there is none.
vb::Long BackUpOneWord(std::string_view sLine, vb::Long lPos);

// Whether a line at or after lLine begins with sTarget, case ignored; a target ending in line
// ends, tabs or blanks must equal the whole line without them. lLine is set to the matching
// line, or to the line where the search stopped: CountOfLines + 1, or lStopLine when that is
// given (not 0) and lies within the module.
vb::Boolean Find(vb::Long& lLine, const std::string& sTarget, const host::CodeModule& oModule, vb::Long lStopLine = 0);

// sText without the carriage returns, line feeds, tabs and blanks at its end.
std::string MyTrim(std::string sText);

}  // namespace quendrilax
