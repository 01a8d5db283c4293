#include "tests/layers/layers.h"

#include <algorithm>
#include <array>

namespace layers {

const std::vector<Layer>& table() {
  static const std::vector<Layer> layers = {
      {"platform/runtime", {}},
      {"platform/win32", {"platform/runtime"}},
      {"platform/automation", {"platform/win32"}},
      // The one test support: what a statement raised, scratch folders, the built programs.
      {"tests/support", {"platform/win32"}},
      {"platform/forms", {"platform/automation"}},
      {"platform/ide/base", {"platform/automation"}},
      {"platform/ide/files", {"platform/ide/base"}},
      {"platform/ide/model", {"platform/ide/files", "platform/forms"}},
      {"platform/ide/display", {"platform/ide/base", "platform/forms"}},
      {"platform/ide/addins", {"platform/ide/base"}},
      {"platform/ide/shell", {"platform/ide/model", "platform/ide/display", "platform/ide/addins"}},
      {"quendrilax/host", {"platform/automation"}},
      {"quendrilax/support", {"platform/forms"}},
      {"quendrilax/templates", {"quendrilax/host", "quendrilax/support"}},
      {"quendrilax/processing", {"quendrilax/templates"}},
      {"quendrilax/ui", {"quendrilax/processing"}},
      {"quendrilax/connect", {"quendrilax/ui"}},
      {"quendrilax/register", {"platform/forms"}},
      // The batch program drives the IDE's shell as a user would: the one part of the product
      // that stands on platform/ide. It takes the default templates, and refuses one that
      // cannot work, from the templates' own layer, and asks processing what it left alone.
      {"quendrilax/run", {"platform/ide/shell", "quendrilax/processing"}},
      // The fuzz targets decode the channel's frames, which only the automation layer sees,
      // and load module files as the IDE does.
      {"fuzz", {"platform/automation", "platform/ide/files"}, {"platform/automation"}},
      {"tests", {"quendrilax/connect", "quendrilax/register", "quendrilax/run"}},
  };
  return layers;
}

namespace {

bool startsWith(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

const Layer* find(std::string_view folder) {
  for (const Layer& layer : table())
    if (layer.folder == folder) return &layer;
  return nullptr;
}

void addUsable(const Layer& layer, std::set<std::string_view>& found) {
  if (!found.insert(layer.folder).second) return;
  for (std::string_view below : layer.standsOn)
    if (const Layer* l = find(below)) addUsable(*l, found);
}

std::string_view blanksSkipped(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The path of a line #include "PATH" or #include <PATH>; empty for any other line.
std::string_view includedBy(std::string_view line, bool& angled) {
  line = blanksSkipped(line);
  if (!line.starts_with('#')) return {};
  line = blanksSkipped(line.substr(1));
  if (!line.starts_with("include")) return {};
  line = blanksSkipped(line.substr(7));
  if (!line.starts_with('"') && !line.starts_with('<')) return {};
  angled = line.front() == '<';
  const size_t end = line.find(angled ? '>' : '"', 1);
  return end == std::string_view::npos ? std::string_view() : line.substr(1, end - 1);
}

// The folder whose internal/ holds the file, e.g. "platform/automation" for
// "platform/automation/internal/wire.h"; empty for a file in no internal/ folder.
std::string_view internalOwner(std::string_view path) {
  const size_t at = path.find("/internal/");
  return at == std::string_view::npos ? std::string_view() : path.substr(0, at);
}

// Whether a file of the layer may include what the folder keeps in its internal/.
bool mayOpen(const Layer& layer, std::string_view owner) {
  return layer.folder == owner || std::ranges::find(layer.opens, owner) != layer.opens.end();
}

}  // namespace

Part partOf(std::string_view folder) {
  if (folder.starts_with("platform/")) return Part::Platform;
  if (folder.starts_with("quendrilax/")) return Part::Product;
  return Part::Tools;
}

const Layer* layerOf(std::string_view path) {
  const Layer* innermost = nullptr;
  for (const Layer& layer : table())
    if (startsWith(path, layer.folder) && (!innermost || layer.folder.size() > innermost->folder.size()))
      innermost = &layer;
  return innermost;
}

std::set<std::string_view> usable(const Layer& layer) {
  std::set<std::string_view> found;
  addUsable(layer, found);
  return found;
}

bool isTestCode(std::string_view path) {
  static constexpr std::array words = {"test", "fake", "fixture", "bench", "fuzz"};
  return std::ranges::any_of(words, [&](std::string_view word) { return path.find(word) != std::string_view::npos; });
}

std::string whyNot(std::string_view from, std::string_view to) {
  const Layer* source = layerOf(from);
  if (!source) return std::string(from) + " lies in no layer";
  const Layer* target = layerOf(to);
  if (!target) return std::string(to) + " lies in no layer";
  // Test code of every layer may use the one test support, whatever its layer.
  const bool testSupport = target->folder == "tests/support" && isTestCode(from);
  if (!testSupport && !usable(*source).contains(target->folder))
    return std::string(source->folder) + " may not use " + std::string(target->folder);
  if (const std::string_view owner = internalOwner(to); !owner.empty() && !mayOpen(*source, owner))
    return std::string(to) + " is internal to " + std::string(owner);
  if (isTestCode(to) && !isTestCode(from))
    return std::string(to) + " is test code, and " + std::string(from) + " is not";
  return {};
}

std::vector<Include> includesOf(std::string_view text) {
  std::vector<Include> includes;
  size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = std::min(text.find('\n'), text.size());
    bool angled = false;
    const std::string_view path = includedBy(text.substr(0, end), angled);
    if (!path.empty()) includes.push_back({lineNumber, std::string(path), angled});
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return includes;
}

}  // namespace layers
