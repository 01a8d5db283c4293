/*
 * Hands out places in a growing row of blocks and turns a place back into its text. Each block's
 * first place goes into starts_ in rising order, in step with blocks_, so that a place without a
 * block number is enough for a binary search. Only the last block takes further small texts.
 */
#include "platform/ide/files/text_arena.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ide {

uint32_t TextArena::startOfNextBlock(size_t size) const {
  const uint64_t start =
      blocks_.empty() ? 0 : uint64_t{starts_.back()} + std::max(blocks_.back().reserved, blocks_.back().bytes.size());
  if (start + size > std::numeric_limits<uint32_t>::max()) throw std::length_error("a module's text exceeds 4 GiB");
  return static_cast<uint32_t>(start);
}

uint32_t TextArena::add(std::string_view text) {
  if (text.size() > kBlockSize) return adopt(std::string(text));
  const size_t size = std::max<size_t>(text.size(), 1);
  if (blocks_.empty() || blocks_.back().bytes.size() + size > blocks_.back().reserved) {
    // With nothing reserved yet this gives 256, then 512, 1024 and so on; adopt() leaves
    // lastReserved_ alone, so a long text between small ones does not restart the doubling.
    const size_t reserved = std::max(size, std::clamp(2 * lastReserved_, kFirstBlockSize, kBlockSize));
    const uint32_t start = startOfNextBlock(reserved);
    blocks_.emplace_back(Block{{}, reserved}).bytes.reserve(reserved);
    starts_.push_back(start);
    lastReserved_ = reserved;
  }
  Block& block = blocks_.back();
  const auto place = starts_.back() + static_cast<uint32_t>(block.bytes.size());
  // A place of its own for an empty text too, so that end() tells earlier texts from later ones.
  block.bytes.append(text.empty() ? std::string_view("\0", 1) : text);
  return place;
}

uint32_t TextArena::adopt(std::string text) {
  const uint32_t start = startOfNextBlock(text.size());
  // Reserving 0 makes the fit test in add() fail, so the next small text opens a new block.
  blocks_.push_back({std::move(text), 0});
  starts_.push_back(start);
  return start;
}

std::string_view TextArena::at(uint32_t place, uint32_t size) const {
  // The first block holds a module file's bytes, where most of its lines lie.
  if (!blocks_.empty() && place < blocks_.front().bytes.size())
    return std::string_view(blocks_.front().bytes).substr(place, size);
  const size_t index = blockOf(place);
  return std::string_view(blocks_[index].bytes).substr(place - starts_[index], size);
}

size_t TextArena::blockOf(uint32_t place) const {
  // With starts 0, 256 and 768, place 300 stops at index 2, and the block before it, 1, holds the
  // place.
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), place) - starts_.begin() - 1);
}

void TextArena::Reader::findBlockOf(uint32_t place) {
  const size_t index = arena_->blockOf(place);
  block_ = arena_->blocks_[index].bytes;
  start_ = arena_->starts_[index];
}

}  // namespace ide
