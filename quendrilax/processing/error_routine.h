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

// Whether a line of the text, its lines ended by CR, LF or both, may hold the name of a
// procedure ShowError as FindUm finds one: the name in upper case, then nothing but blanks
// before its "(", its continuation or the line's end. A module none of whose lines may
// declares none.
bool anyLineMayNameErrorRoutine(std::string_view text);

// Whether a module of the project declares a Sub or Function ShowError; oFirst, the module at
// hand, is searched first. A module none of whose lines may name it is not walked.
bool projectDeclaresErrorRoutine(const host::VBE& vbe, const host::CodeModule& oFirst);

}  // namespace quendrilax
