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

// The unified diff from before to after with three lines of context, each line ending in LF;
// empty when they are equal.
std::string unifiedDiff(const std::vector<std::string>& before, const std::vector<std::string>& after,
                        std::string_view beforeName, std::string_view afterName);

}  // namespace ide
