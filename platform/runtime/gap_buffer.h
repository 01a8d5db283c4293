#pragma once
// A sequence with a gap at the place of the last insertion or erasure: each costs the distance
// the gap moves plus the elements inserted or erased, so a run of them that moves forward
// through a long sequence (as processing a module does) never copies the whole of it.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vb {

template <class T>
class GapBuffer {
 public:
  GapBuffer() = default;
  explicit GapBuffer(std::vector<T> items)
      : slots_(std::move(items)), gapBegin_(slots_.size()), gapEnd_(slots_.size()) {}
  // Slots whose first gap ones are room for as many more items, where the first insertions
  // go, and the rest the items: made in one storage with the items, which is not moved again
  // until the gap is full.
  GapBuffer(std::vector<T> slots, size_t gap) : slots_(std::move(slots)), gapBegin_(0), gapEnd_(gap) {}

  size_t size() const { return slots_.size() - gapSize(); }
  bool empty() const { return size() == 0; }

  const T& operator[](size_t i) const { return slots_[i < gapBegin_ ? i : i + gapSize()]; }
  // The elements in order, copied as the two runs around the gap.
  std::vector<T> items() const {
    std::vector<T> out;
    out.reserve(size());
    out.insert(out.end(), slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(gapBegin_));
    out.insert(out.end(), slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), slots_.end());
    return out;
  }

  // Puts count items before position at (0 .. size()), the k-th of them make(k): made in place,
  // with no sequence of them made first.
  template <class Make>
  void insertMade(size_t at, size_t count, Make&& make) {
    reserveGap(count);
    moveGapTo(at);
    for (size_t k = 0; k < count; ++k) slots_[gapBegin_ + k] = make(k);
    gapBegin_ += count;
  }

  // Puts items before position at (0 .. size()).
  template <class It>
  void insert(size_t at, It first, It last) {
    const auto count = static_cast<size_t>(std::distance(first, last));
    reserveGap(count);
    moveGapTo(at);
    std::move(first, last, slots_.begin() + static_cast<std::ptrdiff_t>(gapBegin_));
    gapBegin_ += count;
  }

  // Takes out the count items from position at on (at + count <= size()).
  void erase(size_t at, size_t count) {
    moveGapTo(at);
    auto slot = slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_);
    std::fill(slot, slot + static_cast<std::ptrdiff_t>(count), T{});  // what they held goes now
    gapEnd_ += count;
  }

  void replace(size_t i, T item) { slots_[i < gapBegin_ ? i : i + gapSize()] = std::move(item); }

 private:
  size_t gapSize() const { return gapEnd_ - gapBegin_; }

  void moveGapTo(size_t at) {
    if (gapSize() == 0) {  // nothing to move; moving an element onto itself would empty it
      gapBegin_ = gapEnd_ = at;
      return;
    }
    auto slot = [&](size_t i) { return slots_.begin() + static_cast<std::ptrdiff_t>(i); };
    if (at < gapBegin_) {
      std::move_backward(slot(at), slot(gapBegin_), slot(gapEnd_));
    } else if (at > gapBegin_) {
      std::move(slot(gapEnd_), slot(at + gapSize()), slot(gapBegin_));
    }
    gapEnd_ = at + gapSize();
    gapBegin_ = at;
  }

  // Grows the storage so the gap holds count more elements; the gap stays where it is. The
  // storage doubles, so that the insertions into a module read whole (which about double its
  // lines) move it once or twice.
  void reserveGap(size_t count) {
    if (gapSize() >= count) return;
    const size_t used = size();
    const size_t newGap = std::max(count, used + 16);
    std::vector<T> grown(used + newGap);
    std::move(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(gapBegin_), grown.begin());
    std::move(slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), slots_.end(),
              grown.begin() + static_cast<std::ptrdiff_t>(gapBegin_ + newGap));
    slots_ = std::move(grown);
    gapEnd_ = gapBegin_ + newGap;
  }

  std::vector<T> slots_;
  size_t gapBegin_ = 0;
  size_t gapEnd_ = 0;
};

}  // namespace vb
