/*
 * Keeps the lines in one vector with an unused stretch, [gapBegin_, gapEnd_), which is moved to
 * where the next insertion goes. An insertion widens the gap if needed, moves it, then fills it
 * from the front. Reading by index and copying out both skip it, since the strings in it are
 * leftovers.
 */
#include "host/fake/line_buffer.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace host::fake {

LineBuffer::LineBuffer(std::vector<std::string> lines) : store_(std::move(lines)) {
  gapBegin_ = gapEnd_ = store_.size();
}

const std::string& LineBuffer::operator[](size_t index) const {
  // With a gap of [2, 5), index 1 reads store_[1] and index 2 reads store_[5].
  return store_[index < gapBegin_ ? index : index + gapSize()];
}

void LineBuffer::insert(size_t at, std::vector<std::string> lines) {
  widenGap(lines.size());
  // at counts lines without the gap and may be at most size(), which appends.
  moveGapTo(at);
  std::move(lines.begin(), lines.end(), store_.begin() + static_cast<std::ptrdiff_t>(gapBegin_));
  gapBegin_ += lines.size();
}

std::vector<std::string> LineBuffer::lines() const {
  std::vector<std::string> out(store_.begin(), store_.begin() + static_cast<std::ptrdiff_t>(gapBegin_));
  out.insert(out.end(), store_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), store_.end());
  return out;
}

void LineBuffer::moveGapTo(size_t at) {
  const auto begin = store_.begin();
  const auto d = [](size_t i) { return static_cast<std::ptrdiff_t>(i); };
  if (at < gapBegin_) {
    std::move_backward(begin + d(at), begin + d(gapBegin_), begin + d(gapEnd_));
  } else if (at > gapBegin_) {
    std::move(begin + d(gapEnd_), begin + d(gapEnd_ + at - gapBegin_), begin + d(gapBegin_));
  }
  // Set before gapBegin_, since gapSize() still has to measure the old gap.
  gapEnd_ = at + gapSize();
  gapBegin_ = at;
}

// Grows the store geometrically, so that a series of insertions costs amortised constant time
// per line.
void LineBuffer::widenGap(size_t needed) {
  if (gapSize() >= needed) return;
  const size_t tail = store_.size() - gapEnd_;
  const size_t newGap = std::max(needed, store_.size() + 16);
  std::vector<std::string> grown;
  grown.reserve(size() + newGap);
  std::move(store_.begin(), store_.begin() + static_cast<std::ptrdiff_t>(gapBegin_), std::back_inserter(grown));
  grown.resize(gapBegin_ + newGap);
  std::move(store_.end() - static_cast<std::ptrdiff_t>(tail), store_.end(), std::back_inserter(grown));
  store_ = std::move(grown);
  gapEnd_ = gapBegin_ + newGap;
}

}  // namespace host::fake
