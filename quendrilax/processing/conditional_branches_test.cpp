/*
 * Feeds small modules to ConditionalBranches and compares the branches in force at marked lines. A
 * table gives each module's lines and three lists of pairs: lines in the same branch, lines that
 * exclude each other, and lines that do neither because one branch lies within the other or their
 * blocks are separate. One loop runs every case with a fresh object, recording a branch at each
 * mark before checking the pairs.
 */
#include "quendrilax/processing/conditional_branches.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quendrilax {
namespace {

// Each case marks lines with a name (after "@"); the branch in force above each marked line
// is compared with the others'.
TEST(ConditionalBranches, LinesStandInTheBranchesOfTheirBlocks) {
  // A pair left out of all three lists is not checked. In the case of two blocks in a row, both
  // open with "#If A Then", yet a and b are listed under neither: blocks are told apart by where
  // they open, not by the text of their conditions.
  const struct {
    std::string what;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> same, exclusive, neither;
  } cases[] = {
      {"If and Else",
       {"@a", "#If VBA7 Then", "@b", "#Else", "@c", "#End If", "@d"},
       {{"a", "d"}},
       {{"b", "c"}},
       {{"a", "b"}, {"a", "c"}}},
      {"ElseIf",
       {"#If Win64 Then", "@a", "#ElseIf VBA7 Then", "@b", "#Else", "@c", "#End If"},
       {},
       {{"a", "b"}, {"b", "c"}, {"a", "c"}},
       {}},
      {"nested blocks",
       {"#If A Then", "@a", "  #If B Then", "@b", "  #Else", "@c", "  #End If", "@d", "#Else", "@e", "#End If"},
       {{"a", "d"}},
       {{"b", "c"}, {"b", "e"}, {"c", "e"}, {"a", "e"}},
       {{"a", "b"}, {"a", "c"}}},
      {"two blocks one after the other",
       {"#If A Then", "@a", "#End If", "#If A Then", "@b", "#Else", "@c", "#End If"},
       {},
       {{"b", "c"}},
       {{"a", "b"}, {"a", "c"}}},
      {"any case, blanks, comments and #EndIf",
       {"  #if A then ' x", "@a", "#else   ' y", "@b", "#  End  If", "@c", "#If B Then", "@d", "#EndIf", "@e"},
       {{"c", "e"}},
       {{"a", "b"}},
       {{"c", "d"}}},
      {"#Const, and words that only begin like directives",
       {"#Const DEBUGGING = 1", "@a", "#Ifx = 1", "#Elsewhere", "@b", "#End Iffy", "@c"},
       {{"a", "b"}, {"a", "c"}},
       {},
       {}},
      {"a directive of no block", {"#End If", "@a", "#Else", "@b"}, {{"a", "b"}}, {}, {}},
  };
  for (const auto& c : cases) {
    ConditionalBranches branches;
    std::map<std::string, ConditionalBranches::Branch> at;
    for (const std::string& line : c.lines) {
      // The branch is read before the line is taken in, as text inserted above that line would get
      // it. The marked line is then advanced over too, which changes nothing, as it does not begin
      // with "#".
      if (line.starts_with('@')) at[line.substr(1)] = branches.current();
      branches.advance(line);
    }
    for (const auto& [a, b] : c.same) {
      EXPECT_EQ(at.at(a), at.at(b)) << c.what << ": " << a << " " << b;
      // A branch never excludes itself, nor does the code outside every block.
      EXPECT_FALSE(branches.exclusive(at.at(a), at.at(b))) << c.what << ": " << a << " " << b;
    }
    for (const auto& [a, b] : c.exclusive) {
      EXPECT_TRUE(branches.exclusive(at.at(a), at.at(b))) << c.what << ": " << a << " " << b;
      // Asked both ways round, as the answer must not depend on which branch is climbed first.
      EXPECT_TRUE(branches.exclusive(at.at(b), at.at(a))) << c.what << ": " << b << " " << a;
    }
    for (const auto& [a, b] : c.neither) {
      // Different numbers alone do not mean exclusive: code inside an "#If" may well be compiled
      // together with the code around it.
      EXPECT_NE(at.at(a), at.at(b)) << c.what << ": " << a << " " << b;
      EXPECT_FALSE(branches.exclusive(at.at(a), at.at(b))) << c.what << ": " << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace quendrilax
