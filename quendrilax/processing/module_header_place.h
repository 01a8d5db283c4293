#pragma once
// Where a new module header goes. VB wants a module's Deftype statements (DefInt A-Z, DefObj
// O, ...) above every declaration, so the header, a declaration, goes below them.

#include <string>
#include <string_view>
#include <vector>

namespace quendrilax {

// Whether the line is a Deftype statement: after blanks and tabs, "Def" and a type's short
// name (Bool, Byte, Int, Lng, LngLng, LngPtr, Cur, Sng, Dbl, Dec, Date, Str, Obj, Var) and a
// blank, case ignored.
bool isDeftypeStatement(std::string_view line);

// How many of the lines above the module's first procedure, head, stay above the module
// header: those up to the last line of the last Deftype statement among them (continued
// lines end in " _") and, where that one stands in a conditional block, up to the block's
// "#End If". 0 when head holds none.
size_t linesAboveModuleHeader(const std::vector<std::string_view>& head);

}  // namespace quendrilax
