#pragma once
// The error routine the default footer of an event procedure calls, ShowError: a footer that
// calls it compiles only where a module of the project declares it.

#include <string_view>

#include "quendrilax/host/vbide.h"

namespace quendrilax {

// What the status line adds to a module's completion message when the footers inserted call
// the error routine and no module of the project declares it.
inline constexpr std::string_view kNoErrorRoutine =
    "  The project declares no ShowError, which the footers call: paste it into a module with Options >>, "
    "Error Handler, Paste.";

// Whether a code line of the text, outside its strings and comments, calls ShowError.
bool callsErrorRoutine(std::string_view text);

// Whether the line may hold the name of a procedure ShowError as FindUm finds one: the name in
// upper case, then nothing but blanks before its "(", its continuation or the line's end. A
// module none of whose lines may declares none.
bool mayNameErrorRoutine(std::string_view line);

// Whether the text may hold the letters of ShowError's name in upper case: a text without a
// "w" of ASCII or Latin-1 holds none, on any of its lines.
bool mayHoldErrorRoutineLetters(std::string_view text);

// Whether the text, in upper case, holds ShowError's name anywhere.
bool mayHoldErrorRoutineName(std::string_view text);

// Whether a module of the project declares a Sub or Function ShowError; oFirst, the module at
// hand, is searched first, unless none of its lines mayNameErrorRoutine (firstMayDeclare).
bool projectDeclaresErrorRoutine(const host::VBE& vbe, const host::CodeModule& oFirst, bool firstMayDeclare);

}  // namespace quendrilax
