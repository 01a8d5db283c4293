#pragma once
// What the add-in knows of one module's text during one operation: its line count and, once
// read in one piece, its lines, with the add-in's own edits applied as the IDE applies
// them. It answers CountOfLines and Lines as the IDE's code module does, errors included:
// nothing but the add-in edits a module while one of its operations runs.

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/arithmetic.h"
#include "platform/runtime/gap_buffer.h"

namespace host {

class ModuleCopy {
 public:
  bool knowsCount() const { return count_.has_value(); }
  void setCount(vb::Long count) { count_ = count; }
  vb::Long CountOfLines() const { return *count_; }

  // Whether the lines are still to be read; once read, or found unreadable, they are not.
  bool wantsText() const { return state_ == State::Unread; }
  bool holdsText() const { return state_ == State::Held; }
  // The whole module as the IDE gives it, in pieces of whole lines taken one by one as they
  // come (none for an empty module), and then held. Pieces that do not split into CountOfLines
  // lines leave the lines to be read from the IDE.
  void takePiece(std::string piece);
  void holdPieces();
  // The whole text could not be read: each read asks the IDE, where its error belongs.
  void giveUp();

  // Lines start .. start + count - 1 joined by CR LF, from the lines held; 5 for a negative
  // count, 9 when they are not all in the module, with the IDE's source.
  std::string Lines(vb::Long start, vb::Long count) const;
  // Line n as Lines(n, 1) gives it, errors included, without a copy: it stays where it is
  // while the copy lives.
  std::string_view line(vb::Long n) const {
    if (n < 1 || n > CountOfLines()) raiseOutOfRange();
    return lines_[static_cast<size_t>(n - 1)];
  }
  // The texts the lines held were taken from, each whole: the pieces read and each text
  // inserted or put in since. Every line held lies in one of them, and so may lines taken out.
  std::span<const std::string_view> texts() const { return wholeTexts_; }
  // Raises what the IDE raises for InsertLines(line, ...): 9 outside 1 .. CountOfLines + 1.
  void checkInsertion(vb::Long line) const;
  // The IDE has taken InsertLines(line, text): the same lines go in here.
  void inserted(vb::Long line, std::string_view text);
  // Raises what the IDE raises for DeleteLines(start, count): 5 for a negative count, 9 when
  // the lines are not all in the module.
  void checkDeletion(vb::Long start, vb::Long count) const;
  void deleted(vb::Long start, vb::Long count);
  // Raises what the IDE raises for ReplaceLine(line, ...): 9 outside 1 .. CountOfLines.
  void checkReplacement(vb::Long line) const;
  // The lines of text in the place of line, as the IDE puts them.
  void replaced(vb::Long line, std::string_view text);

 private:
  enum class State { Unread, Held, Unreadable };

  // 9, as the IDE raises it for a line outside the module.
  [[noreturn]] static void raiseOutOfRange();

  // Room for size more bytes at the end of the last text, which a new text gives when it has
  // not: each new one reserves twice what the one before did, from kFirstText up to kTextAtMost
  // (or size, when more), so that a module that takes a few lines takes a few hundred bytes.
  std::string& roomFor(size_t size);
  // The text's lines once kept; valid up to the next keep.
  const std::vector<std::string_view>& keep(std::string_view text);

  std::optional<vb::Long> count_;
  State state_ = State::Unread;
  // The texts as read and as inserted since, which stay put: an insertion goes at the end of
  // the last one, which never grows past what it reserved, so that thousands of insertions
  // are a few texts to free. A line is where it lies in one of them: the walk asks for every
  // line more than once, and its length need not be looked for again.
  static constexpr size_t kFirstText = 256;
  static constexpr size_t kTextAtMost = size_t{64} * 1024;
  std::deque<std::string> texts_;
  std::vector<std::string_view> wholeTexts_;  // of texts_, as each came
  size_t lastReserved_ = 0;                   // by the last text made for insertions
  std::vector<std::string_view> taken_;       // the lines of the pieces so far, behind room for as many
  vb::GapBuffer<std::string_view> lines_;
  std::vector<std::string_view> kept_;  // the last text kept's lines: one room for every insertion
};

}  // namespace host
