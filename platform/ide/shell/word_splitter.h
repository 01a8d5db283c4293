#pragma once
// The words of one command line, split as a shell splits them: blanks separate words, double
// quotes group (and may stand inside a word), and inside quotes \r, \n, \t, \\ and \" stand
// for CR, LF, tab, backslash and quote. Outside quotes a backslash is an ordinary character,
// so that Windows paths need no quoting. A line whose first non-blank is # is a comment.
// forms::quote writes a word so that it comes back from splitWords as it is.

#include <string>
#include <string_view>
#include <vector>

namespace ide {

// Raises Failure for a quote that is not closed.
std::vector<std::string> splitWords(std::string_view line);

}  // namespace ide
