#pragma once
// The lines of a code module as a gap buffer: inserting at or just below the place of the last
// insertion, as module processing does while it walks down a module, costs only the lines
// inserted, so that processing a module stays linear in its size.

#include <string>
#include <vector>

namespace host::fake {

class LineBuffer {
 public:
  explicit LineBuffer(std::vector<std::string> lines = {});

  size_t size() const { return store_.size() - gapSize(); }
  const std::string& operator[](size_t index) const;
  void insert(size_t at, std::vector<std::string> lines);
  std::vector<std::string> lines() const;

 private:
  size_t gapSize() const { return gapEnd_ - gapBegin_; }
  void moveGapTo(size_t at);
  void widenGap(size_t needed);

  std::vector<std::string> store_;
  size_t gapBegin_ = 0;
  size_t gapEnd_ = 0;
};

}  // namespace host::fake
