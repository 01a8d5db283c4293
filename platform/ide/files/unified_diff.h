#pragma once
// Differences between two versions of a module's lines, shown as `diff -u` shows them.
//
// Lines that occur once in each version anchor the comparison (they are nearly always the
// same line); between anchors, Myers' algorithm finds a shortest edit script. So a diff of
// a 65,534-line module with thousands of inserted lines costs little more than reading it.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ide {

// Pairs (i, j) with before[i] == after[j], increasing in both: the lines the diff keeps.
std::vector<std::pair<size_t, size_t>> commonLines(const std::vector<std::string>& before,
                                                   const std::vector<std::string>& after);

// Whether the last line of each version ends in a line end, as every line of a module's text
// does; a file's last line may not.
struct LastLineEnds {
  bool before = true, after = true;
};

// The unified diff from before to after with three lines of context, each line ending in LF
// and a last line without its line end followed by "\ No newline at end of file"; empty when
// they are equal.
std::string unifiedDiff(const std::vector<std::string>& before, const std::vector<std::string>& after,
                        std::string_view beforeName, std::string_view afterName, LastLineEnds ends = {});

}  // namespace ide
