#pragma once
// Texts kept where they were put, each found again by a 32-bit place and its size, so that a
// module's line costs eight bytes however long it is. Small texts fill blocks of 64 KiB one
// after the other, a longer text gets a block of its own, and a block never moves or grows
// past what it reserved: adding text copies nothing that is already there, and what was given
// out of the arena stays valid while it lives (a copy's blocks reserve nothing).

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ide {

class TextArena {
 public:
  // The place of a copy of text; an empty text takes a place too. Raises std::length_error
  // once the places run out (4 GiB).
  uint32_t add(std::string_view text);
  // The place of text, which becomes a block without being copied.
  uint32_t adopt(std::string text);

  std::string_view at(uint32_t place, uint32_t size) const;
  // Every text added so far lies below this place, every later one at or above it.
  uint32_t end() const {
    return blocks_.empty() ? 0 : starts_.back() + static_cast<uint32_t>(blocks_.back().bytes.size());
  }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;

  struct Block {
    std::string bytes;
    bool filling = false;  // it reserved kBlockSize and takes texts until they no longer fit
  };
  uint32_t startOfNextBlock(size_t size) const;

  // Blocks stay where they are, as their texts must; the place where each starts lies beside
  // the others', for the search of a place.
  std::deque<Block> blocks_;
  std::vector<uint32_t> starts_;  // of blocks_[i]
};

}  // namespace ide
