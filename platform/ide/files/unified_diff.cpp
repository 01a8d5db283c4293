/*
 * Turns two lists of lines into the pairs of lines they share, and those pairs into a unified
 * diff. Matcher numbers the lines so that equal ones compare as integers, then works through a
 * stack of ranges: it trims equal ends, splits at lines unique to both sides, and bisects where
 * there are none. The sorted pairs go to changesBetween, which reads the gaps between them as
 * changes, and unifiedDiff groups these into hunks.
 */
#include "platform/ide/files/unified_diff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace ide {

namespace {

using Pairs = std::vector<std::pair<size_t, size_t>>;

// Half-open index ranges into a_ and b_: aHi and bHi are one past the last line.
struct Range {
  size_t aLo, aHi, bLo, bHi;
  bool anchor;  // whether to look for lines unique in both before bisecting
};

class Matcher {
 public:
  Matcher(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::unordered_map<std::string_view, int> ids;
    auto idsOf = [&](const std::vector<std::string>& lines) {
      // A line seen before keeps its number, as emplace leaves an existing entry alone: x, y, x
      // becomes 0, 1, 0. Both lists share ids, so equal numbers mean equal text across them.
      std::vector<int> out;
      out.reserve(lines.size());
      for (const std::string& line : lines)
        out.push_back(ids.emplace(line, static_cast<int>(ids.size())).first->second);
      return out;
    };
    a_ = idsOf(before);
    b_ = idsOf(after);
  }

  Pairs run() {
    // A work list rather than recursion: the ranges can nest as deep as the module is long.
    std::vector<Range> work{{0, a_.size(), 0, b_.size(), true}};
    while (!work.empty()) {
      Range r = work.back();
      work.pop_back();
      compare(r, work);
    }
    // Suffixes are collected backwards and ranges taken from the end of the stack, while
    // changesBetween needs ascending pairs. Moving pairs_ out afterwards makes a Matcher good for
    // one run.
    std::sort(pairs_.begin(), pairs_.end());
    return std::move(pairs_);
  }

 private:
  void compare(Range r, std::vector<Range>& work) {
    while (r.aLo < r.aHi && r.bLo < r.bHi && a_[r.aLo] == b_[r.bLo]) pairs_.emplace_back(r.aLo++, r.bLo++);
    while (r.aLo < r.aHi && r.bLo < r.bHi && a_[r.aHi - 1] == b_[r.bHi - 1]) pairs_.emplace_back(--r.aHi, --r.bHi);
    // With one side used up, the rest of the other is purely deleted or inserted and yields no
    // pairs.
    if (r.aLo == r.aHi || r.bLo == r.bHi) return;
    if (r.anchor) {
      const Pairs anchors = uniqueAnchors(r);
      if (!anchors.empty()) {
        size_t aFrom = r.aLo, bFrom = r.bLo;
        // Anchors (3,4) and (7,9) in a range of 10 by 12 lines leave 0-3 by 0-4, 4-7 by 5-9 and
        // 8-10 by 10-12. Uniqueness is counted afresh in each, so a line repeated in the whole
        // range can still become an anchor in a part.
        for (const auto& [x, y] : anchors) {
          pairs_.emplace_back(x, y);
          work.push_back({aFrom, x, bFrom, y, true});
          aFrom = x + 1;
          bFrom = y + 1;
        }
        work.push_back({aFrom, r.aHi, bFrom, r.bHi, true});
        return;
      }
    }
    const auto [x, y] = bisect(r);
    work.push_back({r.aLo, x, r.bLo, y, false});
    work.push_back({x, r.aHi, y, r.bHi, false});
  }

  // The lines that occur once in each side of the range, as many of them as keep their
  // order on both sides (a longest increasing subsequence, found by patience sorting).
  Pairs uniqueAnchors(const Range& r) const {
    struct Seen {
      int inA = 0, inB = 0;
      size_t posA = 0, posB = 0;
    };
    std::unordered_map<int, Seen> seen;
    for (size_t i = r.aLo; i < r.aHi; ++i) {
      Seen& s = seen[a_[i]];
      ++s.inA;
      s.posA = i;
    }
    for (size_t j = r.bLo; j < r.bHi; ++j) {
      const auto it = seen.find(b_[j]);
      if (it == seen.end()) continue;
      ++it->second.inB;
      it->second.posB = j;
    }
    Pairs candidates;
    for (const auto& [id, s] : seen)
      if (s.inA == 1 && s.inB == 1) candidates.emplace_back(s.posA, s.posB);
    // The map yields its entries in no useful order; sorted by position in before, the candidates
    // only need rising positions in after to keep their order on both sides.
    std::sort(candidates.begin(), candidates.end());

    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> pileTops;                         // index into candidates of each pile's top
    std::vector<size_t> below(candidates.size(), kNone);  // the top of the pile to the left when placed
    for (size_t c = 0; c < candidates.size(); ++c) {
      // Pile tops stay in ascending order, which the binary search relies on. Positions 5, 1, 3 in
      // after: 1 replaces 5 on the first pile, 3 starts a second and remembers 1, giving the
      // anchors 1, 3.
      const auto pile = std::lower_bound(pileTops.begin(), pileTops.end(), candidates[c].second,
                                         [&](size_t top, size_t y) { return candidates[top].second < y; });
      if (pile != pileTops.begin()) below[c] = *(pile - 1);
      if (pile == pileTops.end())
        pileTops.push_back(c);
      else
        *pile = c;
    }
    Pairs anchors;
    for (size_t c = pileTops.empty() ? kNone : pileTops.back(); c != kNone; c = below[c])
      anchors.push_back(candidates[c]);
    std::reverse(anchors.begin(), anchors.end());
    return anchors;
  }

  // A point on a shortest edit path through the range, found from both ends at once
  // (Myers' middle snake), splitting it into two smaller ranges.
  std::pair<size_t, size_t> bisect(const Range& r) const {
    // In the search x counts lines taken from before, y lines taken from after, and k = x - y
    // names a diagonal; f(k) holds the furthest x reached on it.
    const long n = static_cast<long>(r.aHi - r.aLo), m = static_cast<long>(r.bHi - r.bLo);
    auto a = [&](long x) { return a_[r.aLo + static_cast<size_t>(x)]; };
    auto b = [&](long y) { return b_[r.bLo + static_cast<size_t>(y)]; };
    const long maxD = (n + m + 1) / 2, offset = maxD, length = 2 * maxD + 2;
    std::vector<long> forward(static_cast<size_t>(length), -1), backward(static_cast<size_t>(length), -1);
    auto f = [&](long k) -> long& { return forward[static_cast<size_t>(offset + k)]; };
    auto g = [&](long k) -> long& { return backward[static_cast<size_t>(offset + k)]; };
    // Seeds round 0, where k equals -d and so reads f(1): the walk starts at x = 0, y = 0.
    f(1) = 0;
    g(1) = 0;
    const long delta = n - m;
    // The number of edits has the parity of delta, so for an odd delta the two searches can only
    // meet during a forward step, and for an even one during a backward step.
    const bool odd = delta % 2 != 0;
    auto split = [&](long x, long y) {
      return std::pair{r.aLo + static_cast<size_t>(x), r.bLo + static_cast<size_t>(y)};
    };
    // Diagonals that left the grid are not followed further.
    long fStart = 0, fEnd = 0, gStart = 0, gEnd = 0;
    for (long d = 0; d < maxD; ++d) {
      for (long k = -d + fStart; k <= d - fEnd; k += 2) {
        // Coming from k + 1 keeps x and so inserts a line; coming from k - 1 raises x and so
        // deletes one. The neighbour that got further wins.
        long x = (k == -d || (k != d && f(k - 1) < f(k + 1))) ? f(k + 1) : f(k - 1) + 1;
        long y = x - k;
        while (x < n && y < m && a(x) == b(y)) ++x, ++y;
        f(k) = x;
        if (x > n) {
          fEnd += 2;
        } else if (y > m) {
          fStart += 2;
        } else if (odd) {
          const long kb = delta - k;
          if (kb >= -maxD && kb < length - offset && g(kb) != -1 && x >= n - g(kb)) return split(x, y);
        }
      }
      for (long k = -d + gStart; k <= d - gEnd; k += 2) {
        // The mirror of the forward step: here x and y count lines from the ends of the range.
        long x = (k == -d || (k != d && g(k - 1) < g(k + 1))) ? g(k + 1) : g(k - 1) + 1;
        long y = x - k;
        while (x < n && y < m && a(n - x - 1) == b(m - y - 1)) ++x, ++y;
        g(k) = x;
        if (x > n) {
          gEnd += 2;
        } else if (y > m) {
          gStart += 2;
        } else if (!odd) {
          const long kf = delta - k;
          if (kf >= -maxD && kf < length - offset && f(kf) != -1) {
            const long fx = f(kf);
            if (fx >= n - x) return split(fx, fx - kf);
          }
        }
      }
    }
    return split(n, 0);  // nothing in common: delete all, then insert all
  }

  std::vector<int> a_, b_;
  Pairs pairs_;
};

// Lines aBegin to aEnd of before give way to bBegin to bEnd of after, ends excluded; one side is
// empty for a pure insertion or deletion.
struct Change {
  size_t aBegin, aEnd, bBegin, bEnd;
};

std::vector<Change> changesBetween(const Pairs& common, size_t aSize, size_t bSize) {
  std::vector<Change> changes;
  size_t i = 0, j = 0;
  auto gapTo = [&](size_t x, size_t y) {
    if (x > i || y > j) changes.push_back({i, x, j, y});
    i = x + 1;
    j = y + 1;
  };
  for (const auto& [x, y] : common) gapTo(x, y);
  if (aSize > i || bSize > j) changes.push_back({i, aSize, j, bSize});
  return changes;
}

// A range as diff -u writes it: "start,count", "start" for one line, and for no lines the
// number of the line before.
std::string rangeText(size_t begin, size_t end) {
  // Indices count from 0 and the output from 1, so begin is already the number of the line before:
  // 4 to 4 gives "4,0", 4 to 7 gives "5,3".
  if (end == begin) return std::to_string(begin) + ",0";
  if (end == begin + 1) return std::to_string(begin + 1);
  return std::to_string(begin + 1) + "," + std::to_string(end - begin);
}

}  // namespace

Pairs commonLines(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  return Matcher(before, after).run();
}

std::string unifiedDiff(const std::vector<std::string>& before, const std::vector<std::string>& after,
                        std::string_view beforeName, std::string_view afterName, LastLineEnds ends) {
  constexpr size_t kContext = 3;
  const std::vector<Change> changes = changesBetween(commonLines(before, after), before.size(), after.size());
  if (changes.empty()) return {};
  std::string out = "--- " + std::string(beforeName) + "\n+++ " + std::string(afterName) + "\n";
  auto lines = [&](char mark, const std::vector<std::string>& from, size_t begin, size_t end) {
    // Tells the sides apart by address, so from must be before or after itself, not a copy.
    const bool lastEnded = &from == &before ? ends.before : ends.after;
    for (size_t i = begin; i < end; ++i) {
      out.append(1, mark).append(from[i]).append(1, '\n');
      if (i + 1 == from.size() && !lastEnded) out += "\\ No newline at end of file\n";
    }
  };
  for (size_t first = 0; first < changes.size();) {
    // Six unchanged lines between two changes are three of context for each, so they still share a
    // hunk; seven separate them.
    size_t last = first;
    // Changes whose context would touch or overlap share one hunk.
    while (last + 1 < changes.size() && changes[last + 1].aBegin - changes[last].aEnd <= 2 * kContext) ++last;
    const size_t aBegin = changes[first].aBegin - std::min(kContext, changes[first].aBegin);
    const size_t aEnd = std::min(before.size(), changes[last].aEnd + kContext);
    // Context lines are common to both sides, so after's range widens by as many lines as
    // before's: a change at 10 and 12 starts its hunk at 7 and 9.
    const size_t bBegin = changes[first].bBegin - (changes[first].aBegin - aBegin);
    const size_t bEnd = changes[last].bEnd + (aEnd - changes[last].aEnd);
    out += "@@ -" + rangeText(aBegin, aEnd) + " +" + rangeText(bBegin, bEnd) + " @@\n";
    size_t at = aBegin;
    for (size_t c = first; c <= last; ++c) {
      lines(' ', before, at, changes[c].aBegin);
      lines('-', before, changes[c].aBegin, changes[c].aEnd);
      lines('+', after, changes[c].bBegin, changes[c].bEnd);
      at = changes[c].aEnd;
    }
    lines(' ', before, at, aEnd);
    first = last + 1;
  }
  return out;
}

}  // namespace ide
