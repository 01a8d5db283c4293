#include "platform/ide/files/module_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <functional>
#include <string_view>

#include "platform/ide/base/failure.h"
#include "platform/ide/files/atomic_file.h"
#include "platform/runtime/utf8.h"

namespace ide {
namespace {

// A piece's hash in four lanes of eight bytes, which the processor works on side by side: each
// word is multiplied into its lane and the lane turned, a step that gives each word a state of
// the lane of its own, so that no single word or byte changed goes unnoticed. It takes about
// half the instructions a byte of std::hash, whose one chain takes a word at a time.
uint64_t hashOfPiece(std::string_view piece) {
  constexpr uint64_t kOdd1 = 0x9E3779B185EBCA87, kOdd2 = 0xC2B2AE3D27D4EB4F;
  const auto word = [&](size_t at) {
    uint64_t word = 0;
    std::memcpy(&word, piece.data() + at, sizeof word);
    return word;
  };
  const auto step = [](uint64_t lane, uint64_t word) { return std::rotl(lane + word * kOdd2, 31) * kOdd1; };
  uint64_t a = kOdd1, b = kOdd2, c = 0, d = ~uint64_t{0};
  size_t at = 0;
  for (; at + 32 <= piece.size(); at += 32) {
    a = step(a, word(at));
    b = step(b, word(at + 8));
    c = step(c, word(at + 16));
    d = step(d, word(at + 24));
  }
  uint64_t hash = piece.size();
  for (const uint64_t lane : {a, b, c, d}) hash = std::rotl(hash ^ (lane * kOdd2), 27) * kOdd1;
  for (; at < piece.size(); ++at) hash = std::rotl(hash ^ (static_cast<unsigned char>(piece[at]) * kOdd1), 11) * kOdd2;
  // Every bit of the lanes and of the last bytes spread over the whole hash.
  hash = (hash ^ (hash >> 33)) * kOdd2;
  hash = (hash ^ (hash >> 29)) * kOdd1;
  return hash ^ (hash >> 32);
}

}  // namespace

void ModuleFile::Stamp::add(std::string_view bytes) {
  size_ += bytes.size();
  while (!bytes.empty()) {
    if (piece_.empty() && bytes.size() >= kPiece) {  // a whole piece needs no copy
      addPiece(bytes.substr(0, kPiece));
      bytes.remove_prefix(kPiece);
      continue;
    }
    const size_t taken = std::min(kPiece - piece_.size(), bytes.size());
    piece_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (piece_.size() == kPiece) {
      addPiece(piece_);
      piece_.clear();
    }
  }
}

ModuleFile::Stamp& ModuleFile::Stamp::done() {
  if (!piece_.empty()) addPiece(piece_);
  // Swapped, not assigned: an empty string assigned keeps the room the piece took, and every
  // module keeps its stamp for as long as it is open.
  std::string().swap(piece_);
  return *this;
}

void ModuleFile::Stamp::addPiece(std::string_view piece) { hash_ = (hash_ ^ hashOfPiece(piece)) * 0x100000001b3; }

ModuleFile::Stamp ModuleFile::stampOf(std::string_view bytes) {
  Stamp stamp;
  stamp.add(bytes);
  return stamp.done();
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
  decoded.reserve(breaks.countLineEnds(bytes));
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

void ModuleFile::insertLines(size_t at, const std::vector<std::string_view>& lines) {
  text_.insert(at, lines);
  changed_ = true;
}

void ModuleFile::insertLines(size_t at, std::string_view text, const std::vector<std::string_view>& lines) {
  text_.insert(at, text, lines);
  changed_ = true;
}

void ModuleFile::deleteLines(size_t at, size_t count) {
  text_.erase(at, count);
  changed_ = true;
}

void ModuleFile::replaceLine(size_t at, std::string_view line) {
  text_.replace(at, line);
  changed_ = true;
}

size_t ModuleFile::fileLineOf(size_t i) const {
  const LineBreaks& breaks = text_.breaks();
  size_t line = breaks.countLineEnds(text_.header()) + 1;
  for (size_t j = 0; j < i; ++j) {
    const auto kept = text_.fileBytesOf(j);
    line += kept ? breaks.countLineEnds(*kept) : 1;
  }
  return line;
}

std::vector<std::string> ModuleFile::encodeInserted() const {
  std::vector<std::string> encoded;
  if (text_.insertedAscii()) return encoded;
  text_.forEachRun([](std::string_view) {},
                   [&](size_t i, std::string_view text) {
                     if (vb::isAscii(text)) return;
                     auto bytes = codePage_.encode(text);
                     if (!bytes)
                       failAt(path_, fileLineOf(i),
                              "the text cannot be written in code page " + std::to_string(codePage_.number()));
                     encoded.push_back(std::move(*bytes));
                   });
  return encoded;
}

namespace {

// Gathers bytes into pieces of one length, each handed to put once it is full and more bytes
// follow, and a shorter last one at the end: a line is not a call of its own, and neither the
// stamp nor the file's writer copies a piece again. Most bytes come a line at a time, a text
// and a line end: such bytes that fit into the piece are one copy.
class Pieces {
 public:
  Pieces(size_t length, const std::function<void(std::string_view)>& put) : piece_(length, '\0'), put_(put) {}

  void add(std::string_view bytes) {
    if (bytes.size() > piece_.size() - used_) return addAcross(bytes);
    std::copy(bytes.begin(), bytes.end(), piece_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += bytes.size();
  }
  // A line end, one or two bytes, or none: copied without a call.
  void addLineEnd(std::string_view end) {
    if (end.size() > piece_.size() - used_) return addAcross(end);
    char* to = piece_.data() + used_;
    for (const char c : end) *to++ = c;
    used_ += end.size();
  }
  void finish() {
    if (used_ > 0) put_(std::string_view(piece_).substr(0, used_));
  }

 private:
  void addAcross(std::string_view bytes);

  std::string piece_;
  size_t used_ = 0;
  const std::function<void(std::string_view)>& put_;
};

void Pieces::addAcross(std::string_view bytes) {
  while (bytes.size() > piece_.size() - used_) {
    const size_t taken = piece_.size() - used_;
    if (used_ == 0) {
      put_(bytes.substr(0, taken));  // a whole piece of the bytes given needs no copy
    } else {
      std::copy_n(bytes.begin(), taken, piece_.begin() + static_cast<std::ptrdiff_t>(used_));
      put_(piece_);
      used_ = 0;
    }
    bytes.remove_prefix(taken);
  }
  add(bytes);
}

}  // namespace

void ModuleFile::write(const std::vector<std::string>& encoded,
                       const std::function<void(std::string_view)>& put) const {
  Pieces pieces(kPiece, put);
  // Each line end is held back until more follows: the file's last line may have none.
  std::string_view lineEnd;
  const auto putLine = [&](std::string_view bytes, std::string_view end) {
    pieces.addLineEnd(lineEnd);
    pieces.add(bytes);
    lineEnd = end;
  };
  const LineBreaks& breaks = text_.breaks();
  const auto putKept = [&](std::string_view kept) {
    if (kept.empty()) return;
    const std::string_view end = lineEndBytes(breaks.lastLineEnd(kept));
    putLine(kept.substr(0, kept.size() - end.size()), end);
  };
  putKept(text_.header());
  size_t next = 0;
  const std::string_view newLine = lineEndBytes(text_.newLines());
  text_.forEachRun(putKept, [&](size_t, std::string_view text) {
    putLine(encoded.empty() || vb::isAscii(text) ? text : std::string_view(encoded[next++]), newLine);
  });
  // A last line without a line end got the file's own while the text was held: only that goes
  // again. The lone CR that ends the last line of a file of LF line ends reads as a CR LF then,
  // and stays.
  if (!finalLineEnd_) lineEnd = lineEnd.ends_with(newLine) ? lineEnd.substr(0, lineEnd.size() - newLine.size()) : "";
  pieces.addLineEnd(lineEnd);
  pieces.finish();
}

std::string ModuleFile::bytes() const {
  std::string out;
  // At most the bytes held and a line end a line: written at once, with no copy as it grows.
  out.reserve(text_.bytesHeld() + 2 * text_.size());
  write(encodeInserted(), [&](std::string_view bytes) { out.append(bytes); });
  return out;
}

void ModuleFile::refuseChangedOnDisk() const {
  Stamp onDisk;
  try {
    readInPieces(path_, [&](std::string_view piece) { onDisk.add(piece); });
  } catch (const Failure&) {
    throw Failure(path_.string() + ": is gone or unreadable since it was read; not written");
  }
  if (onDisk.done() != onDisk_) throw Failure(path_.string() + ": changed on disk since it was read; not written");
}

void ModuleFile::save() {
  if (!changed()) return;
  Saving saving(*this);
  saving.writeDurably();
  saving.commit();
}

ModuleFile::Saving::Saving(ModuleFile& module, const win32::ReplaceCalls& calls)
    : module_(&module),
      encoded_(module.encodeInserted()),  // refused before all else
      replacement_(
          module.path_, [&module] { module.refuseChangedOnDisk(); }, calls) {}

WriteBytes ModuleFile::Saving::stampedBytes() {
  return [this](const std::function<void(std::string_view)>& put) {
    module_->write(encoded_, [&](std::string_view bytes) {
      written_.add(bytes);
      put(bytes);
    });
  };
}

// The stamp is done at once: it keeps the bytes of its last piece until then, and every module
// of a batch waits with its stamp for the renames.
void ModuleFile::Saving::write(const win32::FolderListing* listing) {
  replacement_.write(stampedBytes(), listing);
  written_.done();
}

void ModuleFile::Saving::writeDurably(const win32::FolderListing* listing) {
  replacement_.writeDurably(stampedBytes(), listing);
  written_.done();
}

void ModuleFile::Saving::commit() {
  replacement_.commit();
  module_->onDisk_ = std::move(written_);
  module_->changed_ = false;
  module_->text_.saved();
}

}  // namespace ide
