/*
 * Checks commonLines against an exact table of subsequence lengths and unifiedDiff against the
 * output of the installed diff program. Random short inputs test that the kept lines are right, a
 * large module tests many repeated insertions, and a table of edits tests hunks and headers. The
 * comparison with diff needs that program on the path.
 */
#include "platform/ide/files/unified_diff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "platform/ide/base/test_folder.h"

namespace ide {
namespace {

using Lines = std::vector<std::string>;

// t[i][j] is the length of a longest common subsequence of a from i on and b from j on; a spare
// row and column of zeros stand for the empty ends, so filling runs backwards. For {a, b} and {b,
// a}, t[1][0] and t[0][1] are both 1, and so is t[0][0].
size_t lcsLength(const Lines& a, const Lines& b) {
  std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = a.size(); i-- > 0;)
    for (size_t j = b.size(); j-- > 0;)
      t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
  return t[0][0];
}

bool isCommonSubsequence(const std::vector<std::pair<size_t, size_t>>& pairs, const Lines& a, const Lines& b) {
  for (size_t k = 0; k < pairs.size(); ++k) {
    const auto [i, j] = pairs[k];
    // The ranges are tested first, so a wrong index fails the check instead of reading past the
    // end.
    if (i >= a.size() || j >= b.size() || a[i] != b[j]) return false;
    if (k > 0 && (i <= pairs[k - 1].first || j <= pairs[k - 1].second)) return false;
  }
  return true;
}

// Whether the comparison starts without common first or last lines and without a line that
// occurs once on each side: then nothing anchors it.
bool nothingAnchors(const Lines& a, const Lines& b) {
  if (a.empty() || b.empty() || a.front() == b.front() || a.back() == b.back()) return false;
  std::map<std::string, int> inA, inB;
  for (const auto& l : a) ++inA[l];
  for (const auto& l : b) ++inB[l];
  for (const auto& [line, n] : inA)
    if (n == 1 && inB[line] == 1) return false;
  return true;
}

Lines randomLines(std::mt19937& random, size_t maxLength, int alphabet) {
  Lines lines(random() % (maxLength + 1));
  for (auto& line : lines) line = std::string(1, static_cast<char>('a' + random() % alphabet));
  return lines;
}

// The fixed seed gives the same 3000 pairs on each run, so the round in a failure message is
// enough to find its input again.
TEST(CommonLines, AlwaysACommonSubsequenceAndShortestWithoutAnchors) {
  std::mt19937 random(11);
  int shortestChecked = 0;
  for (int round = 0; round < 3000; ++round) {
    const Lines a = randomLines(random, 14, 2 + round % 5), b = randomLines(random, 14, 2 + round % 5);
    const auto pairs = commonLines(a, b);
    ASSERT_TRUE(isCommonSubsequence(pairs, a, b)) << round;
    // Where no line anchors the comparison, Myers' algorithm alone gives a longest one.
    if (nothingAnchors(a, b)) {
      ASSERT_EQ(pairs.size(), lcsLength(a, b)) << round;
      ++shortestChecked;
    }
  }
  // Keeps the comparison with lcsLength from passing merely because too few inputs reach it.
  EXPECT_GT(shortestChecked, 500);
}

TEST(CommonLines, FindsInsertedBlocksInALargeModule) {
  Lines before, after;
  for (int i = 0; i < 65534; ++i) {
    before.push_back("line " + std::to_string(i));
    after.push_back(before.back());
    if (i % 10 == 0)
      for (const char* inserted : {"\t'", "\t' header", "\t'", ""}) after.push_back(inserted);
  }
  EXPECT_EQ(commonLines(before, after).size(), before.size());
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// What diff -u prints for the two texts, without its two header lines.
std::string systemDiff(const Lines& a, const Lines& b) {
  const test_support::TestFolder folder;
  auto joined = [](const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  };
  folder.write("a", joined(a));
  folder.write("b", joined(b));
  std::string out = run("diff -u " + folder.path("a").string() + " " + folder.path("b").string());
  if (out.empty()) return out;
  // The header lines name the temporary files, so the text is cut after the second LF.
  return out.substr(out.find('\n', out.find('\n') + 1) + 1);
}

TEST(UnifiedDiff, WritesWhatDiffUWrites) {
  Lines base;
  for (int i = 1; i <= 30; ++i) base.push_back("line " + std::to_string(i));
  auto with = [&](const std::function<void(Lines&)>& edit) {
    Lines lines = base;
    edit(lines);
    return lines;
  };
  const struct {
    std::string name;
    Lines before, after;
  } cases[] = {
      {"insert at the top", base, with([](Lines& l) { l.insert(l.begin(), "new"); })},
      {"append", base, with([](Lines& l) { l.push_back("new"); })},
      {"insert in the middle", base, with([](Lines& l) {
         l.insert(l.begin() + 10, {"a", "b"});
       })},
      {"six lines apart: one hunk", base, with([](Lines& l) {
         // The later place goes first, so the earlier insertion does not shift it. Indexes 10 to
         // 15 stay between the two, and three lines of context from either side just cover those
         // six.
         l.insert(l.begin() + 16, "y");
         l.insert(l.begin() + 10, "x");
       })},
      {"seven lines apart: two hunks", base, with([](Lines& l) {
         // Seven lines stay between, one more than both contexts cover, so the hunk splits.
         l.insert(l.begin() + 17, "y");
         l.insert(l.begin() + 10, "x");
       })},
      {"delete", base, with([](Lines& l) { l.erase(l.begin() + 5, l.begin() + 8); })},
      {"replace", base, with([](Lines& l) { l[20] = "changed"; })},
      {"delete the last line", base, with([](Lines& l) { l.pop_back(); })},
      {"from empty", {}, {"a", "b"}},
      {"to empty", {"a", "b"}, {}},
      {"one line each", {"a"}, {"b"}},
      {"equal", base, base},
  };
  for (const auto& c : cases) {
    const std::string ours = unifiedDiff(c.before, c.after, "a/m.bas", "b/m.bas");
    const std::string expected = systemDiff(c.before, c.after);
    if (expected.empty()) {
      EXPECT_EQ(ours, "") << c.name;
      continue;
    }
    ASSERT_TRUE(ours.starts_with("--- a/m.bas\n+++ b/m.bas\n")) << c.name;
    // 24 is the length of the two header lines, 12 characters each with the LF.
    EXPECT_EQ(ours.substr(24), expected) << c.name;
  }
}

// A file whose last line has no line end: diff -u marks the line wherever the hunk shows it.
TEST(UnifiedDiff, MarksALastLineWithoutItsLineEnd) {
  // End Sub is a context line shared by both versions, so the mark follows it once.
  EXPECT_EQ(unifiedDiff({"a", "End Sub"}, {"a", "b", "End Sub"}, "a/m", "b/m", {false, false}),
            "--- a/m\n+++ b/m\n@@ -1,2 +1,3 @@\n a\n+b\n End Sub\n\\ No newline at end of file\n");
}

}  // namespace
}  // namespace ide
