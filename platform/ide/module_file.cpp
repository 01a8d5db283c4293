#include "platform/ide/module_file.h"

#include <functional>
#include <string_view>

#include "platform/ide/atomic_file.h"
#include "platform/ide/failure.h"
#include "platform/runtime/utf8.h"

namespace ide {

namespace {

struct SplitFile {
  std::vector<RawLine> lines;
  bool finalLineEnd = true;
  LineEnd own = LineEnd::CrLf;  // the file's own line end: that of its first line
};

// LF ends a line, CR LF too; a lone CR is part of the line, so that it is written back as it
// was, unless the file has no LF at all: then CR ends its lines, as in files of old Macs.
SplitFile splitLines(std::string_view bytes) {
  SplitFile split;
  const bool crOnly = bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos;
  const char terminator = crOnly ? '\r' : '\n';
  bool sawLineEnd = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t stop = bytes.find(terminator, pos);
    if (stop == std::string_view::npos) {
      split.lines.push_back({std::string(bytes.substr(pos)), split.own});
      split.finalLineEnd = false;
      break;
    }
    std::string_view line = bytes.substr(pos, stop - pos);
    LineEnd end = crOnly ? LineEnd::Cr : LineEnd::Lf;
    if (!crOnly && line.ends_with('\r')) {
      line.remove_suffix(1);
      end = LineEnd::CrLf;
    }
    if (!sawLineEnd) split.own = end;
    sawLineEnd = true;
    split.lines.push_back({std::string(line), end});
    pos = stop + 1;
  }
  return split;
}

}  // namespace

ModuleFile::Stamp ModuleFile::stampOf(std::string_view bytes) {
  return {bytes.size(), std::hash<std::string_view>{}(bytes)};
}

ModuleFile ModuleFile::read(const std::filesystem::path& file, const CodePage& codePage) {
  const std::string bytes = readWholeFile(file);
  refuseNulBytes(file, bytes);

  ModuleFile module(file, codePage);
  module.onDisk_ = stampOf(bytes);
  SplitFile split = splitLines(bytes);
  module.finalLineEnd_ = split.finalLineEnd;

  std::vector<std::string> decoded;
  decoded.reserve(split.lines.size());
  for (const RawLine& line : split.lines) {
    auto text = codePage.decode(line.bytes);
    if (!text) failAt(file, decoded.size() + 1, "not text in code page " + std::to_string(codePage.number()));
    decoded.push_back(std::move(*text));
  }
  module.header_ = readModuleHeader(decoded, file);

  const size_t headerEnd = module.header_.lineCount;
  module.headerLines_.assign(std::make_move_iterator(split.lines.begin()),
                             std::make_move_iterator(split.lines.begin() + static_cast<std::ptrdiff_t>(headerEnd)));
  std::vector<CodeLine> body;
  for (size_t i = headerEnd; i < split.lines.size(); ++i) {
    // The header takes the leading Attribute lines, so a hidden line always has one above it.
    if (isAttributeLine(split.lines[i].bytes) && !body.empty())
      body.back().hidden.push_back(std::move(split.lines[i]));
    else
      body.push_back({std::move(decoded[i]), split.lines[i].end, {},
                      vb::isAscii(split.lines[i].bytes) ? std::nullopt : std::optional(std::move(split.lines[i].bytes))});
  }
  module.text_ = ModuleText(std::move(body), split.own);
  module.saved_ = module.text_.visibleLines();
  return module;
}

void ModuleFile::insertLines(size_t at, std::vector<std::string> lines) {
  text_.insert(at, std::move(lines));
  changed_ = true;
}

std::string ModuleFile::bytes() const {
  std::string out;
  size_t lineNumber = 0;
  LineEnd last = LineEnd::CrLf;
  auto put = [&](std::string_view bytes, LineEnd end) {
    out.append(bytes).append(lineEndBytes(end));
    last = end;
    ++lineNumber;
  };
  for (const RawLine& line : headerLines_) put(line.bytes, line.end);
  for (size_t i = 0; i < text_.size(); ++i) {
    const CodeLine& line = text_[i];
    if (line.fileBytes) {
      put(*line.fileBytes, line.end);
    } else {
      const auto encoded = codePage_.encode(line.text);
      if (!encoded)
        failAt(path_, lineNumber + 1, "the text cannot be written in code page " + std::to_string(codePage_.number()));
      put(*encoded, line.end);
    }
    for (const RawLine& hidden : line.hidden) put(hidden.bytes, hidden.end);
  }
  if (!finalLineEnd_ && lineNumber > 0) out.erase(out.size() - lineEndBytes(last).size());
  return out;
}

void ModuleFile::save() {
  if (!changed_) return;
  const std::string newBytes = bytes();
  std::string onDisk;
  try {
    onDisk = readWholeFile(path_);
  } catch (const Failure&) {
    throw Failure(path_.string() + ": is gone or unreadable since it was read; not written");
  }
  if (stampOf(onDisk) != onDisk_) throw Failure(path_.string() + ": changed on disk since it was read; not written");
  replaceFile(path_, newBytes);
  onDisk_ = stampOf(newBytes);
  changed_ = false;
  saved_ = text_.visibleLines();
}

}  // namespace ide
