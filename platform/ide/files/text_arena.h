#pragma once
// Texts kept where they were put, each found again by a 32-bit place and its size, so that a
// module's line costs eight bytes however long it is. Small texts fill blocks one after the
// other, each twice the one before from 256 bytes up to 64 KiB (a module that takes twenty
// lines takes a block of a few hundred bytes, one that takes thousands a few blocks), a
// longer text gets a block of its own, and a block never moves or grows past what it
// reserved: adding text copies nothing that is already there, and what was given out of the
// arena stays valid while it lives (a copy's blocks reserve nothing).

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
  // Reads texts one after the other, as a walk over a module's lines does: a text in the block
  // of the one before is found there, without the search for its block.
  class Reader;
  // Every text added so far lies below this place, every later one at or above it.
  uint32_t end() const {
    return blocks_.empty() ? 0 : starts_.back() + static_cast<uint32_t>(blocks_.back().bytes.size());
  }

 private:
  static constexpr size_t kFirstBlockSize = 256;
  static constexpr size_t kBlockSize = size_t{64} * 1024;

  struct Block {
    std::string bytes;
    size_t reserved = 0;  // a block that reserved room takes texts until they no longer fit
  };
  uint32_t startOfNextBlock(size_t size) const;
  // The block that holds place (below end()).
  size_t blockOf(uint32_t place) const;

  // Blocks stay where they are, as their texts must; the place where each starts lies beside
  // the others', for the search of a place.
  std::deque<Block> blocks_;
  std::vector<uint32_t> starts_;  // of blocks_[i]
  size_t lastReserved_ = 0;       // by the last block that took small texts
};

class TextArena::Reader {
 public:
  explicit Reader(const TextArena& arena) : arena_(&arena) {}

  std::string_view at(uint32_t place, uint32_t size) {
    if (place - start_ >= block_.size()) findBlockOf(place);  // also when place lies below start_
    return block_.substr(place - start_, size);
  }

 private:
  void findBlockOf(uint32_t place);

  const TextArena* arena_;
  std::string_view block_;  // the bytes of the block last read
  uint32_t start_ = 0;      // its place
};

}  // namespace ide
