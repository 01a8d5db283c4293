#include "quendrilax/host/module_copy.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"

namespace host {

namespace {

[[noreturn]] void raiseAsTheIde(int32_t number) { vb::raise(number, "VBIDE"); }

// A line the IDE gives holds no line end of its own, so CR LF between them is unambiguous; a
// lone CR stays inside its line, as the IDE keeps it.
void splitAtCrLf(std::string_view text, std::vector<std::string_view>& lines) {
  for (size_t start = 0;;) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 2;
  }
}

// The lines a text takes up in a module.
vb::Long codeLineCount(std::string_view text) {
  vb::Long count = 0;
  vb::forEachCodeLine(text, [&](std::string_view) { ++count; });
  return count;
}

}  // namespace

void ModuleCopy::takePiece(std::string piece) {
  // Room for as many lines again in front of them, which a module's headers and footers come
  // to: the lines are not moved until it is full.
  if (taken_.empty()) {
    const auto count = static_cast<size_t>(CountOfLines());
    taken_.reserve(2 * count);
    taken_.resize(count);
  }
  splitAtCrLf(wholeTexts_.emplace_back(texts_.emplace_back(std::move(piece))), taken_);
}

void ModuleCopy::holdPieces() {
  const auto count = static_cast<size_t>(CountOfLines());
  if (taken_.size() != 2 * count) return giveUp();
  lines_ = vb::GapBuffer<std::string_view>(std::move(taken_), count);
  taken_ = {};
  state_ = State::Held;
}

void ModuleCopy::giveUp() {
  texts_.clear();
  wholeTexts_.clear();
  taken_ = {};
  state_ = State::Unreadable;
}

std::string ModuleCopy::Lines(vb::Long start, vb::Long count) const {
  if (count < 0) raiseAsTheIde(vb::err::InvalidProcedureCall);
  const vb::Long lines = CountOfLines();
  if (start < 1 || start > lines || count > lines - start + 1) raiseAsTheIde(vb::err::SubscriptOutOfRange);
  std::string out;
  for (vb::Long n = start; n < start + count; ++n) {
    if (n > start) out += "\r\n";
    out += lines_[static_cast<size_t>(n - 1)];
  }
  return out;
}

void ModuleCopy::raiseOutOfRange() { raiseAsTheIde(vb::err::SubscriptOutOfRange); }

void ModuleCopy::checkInsertion(vb::Long line) const {
  if (line < 1 || line > CountOfLines() + 1) raiseAsTheIde(vb::err::SubscriptOutOfRange);
}

void ModuleCopy::inserted(vb::Long line, std::string_view text) {
  if (!holdsText()) {
    if (knowsCount()) setCount(CountOfLines() + codeLineCount(text));
    return;
  }
  const std::vector<std::string_view>& lines = keep(text);
  if (knowsCount()) setCount(CountOfLines() + static_cast<vb::Long>(lines.size()));
  lines_.insert(static_cast<size_t>(line - 1), lines.begin(), lines.end());
}

void ModuleCopy::checkDeletion(vb::Long start, vb::Long count) const {
  if (count < 0) raiseAsTheIde(vb::err::InvalidProcedureCall);
  const vb::Long lines = CountOfLines();
  if (start < 1 || start > lines || count > lines - start + 1) raiseAsTheIde(vb::err::SubscriptOutOfRange);
}

void ModuleCopy::deleted(vb::Long start, vb::Long count) {
  if (knowsCount()) setCount(CountOfLines() - count);
  if (holdsText()) lines_.erase(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void ModuleCopy::checkReplacement(vb::Long line) const {
  if (line < 1 || line > CountOfLines()) raiseAsTheIde(vb::err::SubscriptOutOfRange);
}

void ModuleCopy::replaced(vb::Long line, std::string_view text) {
  if (!holdsText()) {
    if (knowsCount()) setCount(CountOfLines() + codeLineCount(text) - 1);
    return;
  }
  const std::vector<std::string_view>& lines = keep(text);
  if (knowsCount()) setCount(CountOfLines() + static_cast<vb::Long>(lines.size()) - 1);
  lines_.replace(static_cast<size_t>(line - 1), lines.front());
  lines_.insert(static_cast<size_t>(line), lines.begin() + 1, lines.end());
}

const std::vector<std::string_view>& ModuleCopy::keep(std::string_view text) {
  // The room is reserved: the kept text does not move while the lines go in, nor after.
  std::string& kept = roomFor(text.size());
  const size_t at = kept.size();
  kept.append(text);
  const std::string_view whole = wholeTexts_.emplace_back(std::string_view(kept).substr(at));
  kept_.clear();
  vb::forEachCodeLine(whole, [&](std::string_view line) { kept_.push_back(line); });
  return kept_;
}

std::string& ModuleCopy::roomFor(size_t size) {
  if (texts_.empty() || texts_.back().capacity() - texts_.back().size() < size) {
    lastReserved_ = std::max(size, std::clamp(2 * lastReserved_, kFirstText, kTextAtMost));
    texts_.emplace_back().reserve(lastReserved_);
  }
  return texts_.back();
}

}  // namespace host
