#include "platform/ide/module_file.h"

#include <deque>
#include <functional>
#include <string_view>

#include "platform/ide/atomic_file.h"
#include "platform/ide/failure.h"
#include "platform/runtime/utf8.h"

namespace ide {

void ModuleFile::Stamp::add(std::string_view piece) {
  size += piece.size();
  hash = (hash ^ std::hash<std::string_view>{}(piece)) * 0x100000001b3;
}

ModuleFile::Stamp ModuleFile::stampOf(std::string_view bytes) {
  Stamp stamp;
  for (size_t at = 0; at < bytes.size(); at += kStampPiece) stamp.add(bytes.substr(at, kStampPiece));
  return stamp;
}

ModuleFile ModuleFile::read(const std::filesystem::path& file, const CodePage& codePage) {
  std::string bytes = readWholeFile(file);
  refuseNulBytes(file, bytes);

  ModuleFile module(file, codePage);
  module.onDisk_ = stampOf(bytes);
  const LineBreaks breaks(bytes);
  // The file's own line end is that of its first line; it ends a last line that has none
  // while the text is held, and is taken off again when the text is written.
  const LineEnd own = bytes.empty() ? LineEnd::CrLf : breaks.lineAt(bytes, 0).end.value_or(LineEnd::CrLf);
  module.finalLineEnd_ = breaks.endsWithLineEnd(bytes);
  if (!module.finalLineEnd_) bytes += lineEndBytes(own);

  // Every line is decoded, for the header and to refuse a file that is no text; the text of a
  // line that is ASCII is its bytes.
  std::vector<std::string_view> decoded;
  std::deque<std::string> wide;
  for (size_t at = 0; at < bytes.size();) {
    const LineBreaks::Line line = breaks.lineAt(bytes, at);
    if (vb::isAscii(line.bytes)) {
      decoded.push_back(line.bytes);
    } else {
      auto text = codePage.decode(line.bytes);
      if (!text) failAt(file, decoded.size() + 1, "not text in code page " + std::to_string(codePage.number()));
      decoded.push_back(wide.emplace_back(std::move(*text)));
    }
    at = line.next;
  }
  module.header_ = readModuleHeader(decoded, file);
  module.text_ = ModuleText(std::move(bytes), module.header_.lineCount, decoded, own);
  return module;
}

void ModuleFile::insertLines(size_t at, const std::vector<std::string>& lines) {
  text_.insert(at, lines);
  changed_ = true;
}

std::string ModuleFile::bytes() const {
  std::string out;
  // At most the bytes held and a line end a line: written at once, with no copy as it grows.
  out.reserve(text_.bytesHeld() + 2 * text_.size());
  out.append(text_.header());
  LineEnd last = out.empty() ? text_.newLines() : text_.breaks().lastLineEnd(out);
  for (size_t i = 0; i < text_.size(); ++i) {
    if (const auto kept = text_.fileBytesOf(i)) {
      out.append(*kept);
      last = text_.breaks().lastLineEnd(*kept);
      continue;
    }
    const auto encoded = codePage_.encode(text_.text(i));
    if (!encoded)
      failAt(path_, text_.breaks().countLineEnds(out) + 1,
             "the text cannot be written in code page " + std::to_string(codePage_.number()));
    out.append(*encoded).append(lineEndBytes(text_.newLines()));
    last = text_.newLines();
  }
  if (!finalLineEnd_ && !out.empty()) out.resize(out.size() - lineEndBytes(last).size());
  return out;
}

void ModuleFile::save() {
  if (!changed_) return;
  const std::string newBytes = bytes();
  Stamp onDisk;
  try {
    readInPieces(path_, kStampPiece, [&](std::string_view piece) { onDisk.add(piece); });
  } catch (const Failure&) {
    throw Failure(path_.string() + ": is gone or unreadable since it was read; not written");
  }
  if (onDisk != onDisk_) throw Failure(path_.string() + ": changed on disk since it was read; not written");
  replaceFile(path_, newBytes);
  onDisk_ = stampOf(newBytes);
  changed_ = false;
  text_.saved();
}

}  // namespace ide
