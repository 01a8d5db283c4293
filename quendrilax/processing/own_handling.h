#pragma once
// A procedure's own error handling, as its lines show it: the line labels it defines and its
// own On Error GoTo lines. Processing looks at them so that the text it inserts never defines
// a label a second time nor sets a second handler.

#include <string>
#include <string_view>
#include <vector>

namespace quendrilax {

// The label the line defines: after blanks and tabs, a name or a number followed by ":" that
// is not followed by "=" (a named argument); empty when the line defines none.
std::string_view labelOf(std::string_view line);

// The label of the line's `On Error GoTo <label>` statement, at the start of the line after
// blanks and tabs or after the line's own number or label; case ignored, any blanks and tabs
// between the words. Empty when the line holds none, and for 0 and -1, which set no handler.
std::string_view handlerLabelOf(std::string_view line);

// Whether inserting the texts into a procedure whose own lines are these would define one of
// its labels again (case ignored) or give it a second handler.
bool clashesWithOwnHandling(const std::vector<std::string_view>& ownLines,
                            const std::vector<std::string>& insertedTexts);

}  // namespace quendrilax
