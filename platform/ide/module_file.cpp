#include "platform/ide/module_file.h"

#include <functional>
#include <string_view>

#include "platform/ide/atomic_file.h"
#include "platform/ide/failure.h"

namespace ide {

namespace {

struct SplitFile {
  std::vector<RawLine> lines;
  bool finalLineEnd = true;
  bool crlf = true;  // the file's own line end: that of its first line
};

// LF ends a line, CR LF too; a lone CR is part of the line, so that it is written back as it was.
SplitFile splitLines(std::string_view bytes) {
  SplitFile split;
  bool sawLineEnd = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos) {
      split.lines.push_back({std::string(bytes.substr(pos)), split.crlf});
      split.finalLineEnd = false;
      break;
    }
    std::string_view line = bytes.substr(pos, lf - pos);
    const bool crlf = line.ends_with('\r');
    if (crlf) line.remove_suffix(1);
    if (!sawLineEnd) split.crlf = crlf;
    sawLineEnd = true;
    split.lines.push_back({std::string(line), crlf});
    pos = lf + 1;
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
      body.push_back({std::move(decoded[i]), split.lines[i].crlf, {}});
  }
  module.text_ = ModuleText(std::move(body), split.crlf);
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
  bool lastCrlf = false;
  auto put = [&](std::string_view bytes, bool crlf) {
    out += bytes;
    out += crlf ? "\r\n" : "\n";
    lastCrlf = crlf;
    ++lineNumber;
  };
  for (const RawLine& line : headerLines_) put(line.bytes, line.crlf);
  for (size_t i = 0; i < text_.size(); ++i) {
    const CodeLine& line = text_[i];
    const auto encoded = codePage_.encode(line.text);
    if (!encoded)
      failAt(path_, lineNumber + 1,
             "the text cannot be written in code page " + std::to_string(codePage_.number()));
    put(*encoded, line.crlf);
    for (const RawLine& hidden : line.hidden) put(hidden.bytes, hidden.crlf);
  }
  if (!finalLineEnd_ && lineNumber > 0) out.erase(out.size() - (lastCrlf ? 2 : 1));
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
