#include "host/module_copy.h"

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

}  // namespace

void ModuleCopy::take(std::vector<std::string> pieces) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<size_t>(CountOfLines()));
  for (std::string& piece : pieces) splitAtCrLf(texts_.emplace_back(std::move(piece)), lines);
  if (lines.size() != static_cast<size_t>(CountOfLines())) {
    texts_.clear();
    return giveUp();
  }
  lines_ = vb::GapBuffer<std::string_view>(std::move(lines));
  state_ = State::Held;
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

void ModuleCopy::checkInsertion(vb::Long line) const {
  if (line < 1 || line > CountOfLines() + 1) raiseAsTheIde(vb::err::SubscriptOutOfRange);
}

void ModuleCopy::inserted(vb::Long line, std::string_view text) {
  const std::vector<std::string> pieces = vb::splitCodeLines(text);
  if (knowsCount()) setCount(CountOfLines() + static_cast<vb::Long>(pieces.size()));
  if (!holdsText()) return;
  // The text is kept whole and its lines point into it: each piece lies there in its turn,
  // followed by its line end.
  const std::string_view kept = texts_.emplace_back(text);
  std::vector<std::string_view> lines;
  lines.reserve(pieces.size());
  size_t at = 0;
  for (const std::string& piece : pieces) {
    lines.push_back(kept.substr(at, piece.size()));
    at += piece.size();
    at += kept.substr(at).starts_with("\r\n") ? 2 : 1;
  }
  lines_.insert(static_cast<size_t>(line - 1), lines.begin(), lines.end());
}

}  // namespace host
