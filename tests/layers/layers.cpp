#include "tests/layers/layers.h"

#include <algorithm>
#include <array>

namespace layers {

const std::vector<Layer>& table() {
  static const std::vector<Layer> layers = {
      {"platform/runtime", Part::Platform, {}},
      {"platform/win32", Part::Platform, {"platform/runtime"}},
      {"platform/automation", Part::Platform, {"platform/win32"}},
      // The one test support: what a statement raised, scratch folders, the built programs.
      {"testing", Part::Tools, {"platform/win32"}},
      {"platform/forms", Part::Platform, {"platform/automation"}},
      {"platform/ide/base", Part::Platform, {"platform/automation"}},
      {"platform/ide/files", Part::Platform, {"platform/ide/base"}},
      {"platform/ide/model", Part::Platform, {"platform/ide/files", "platform/forms"}},
      {"platform/ide/display", Part::Platform, {"platform/ide/base", "platform/forms"}},
      {"platform/ide/addins", Part::Platform, {"platform/ide/base"}},
      {"platform/ide/shell", Part::Platform, {"platform/ide/model", "platform/ide/display", "platform/ide/addins"}},
      {"host", Part::Product, {"platform/automation"}},
      {"support", Part::Product, {"platform/forms"}},
      {"templates", Part::Product, {"host", "support"}},
      {"processing", Part::Product, {"templates"}},
      {"ui", Part::Product, {"processing"}},
      {"addin", Part::Product, {"ui"}},
      {"register", Part::Product, {"platform/forms"}},
      {"batch", Part::Tools, {"platform/ide/shell"}},
      {"fuzz", Part::Tools, {"platform/automation"}},
      {"tests", Part::Tools, {"addin", "register", "batch"}},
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

// The path of a line #include "PATH"; empty for any other line.
std::string_view includedBy(std::string_view line) {
  line = blanksSkipped(line);
  if (!line.starts_with('#')) return {};
  line = blanksSkipped(line.substr(1));
  if (!line.starts_with("include")) return {};
  line = blanksSkipped(line.substr(7));
  if (!line.starts_with('"')) return {};
  const size_t end = line.find('"', 1);
  return end == std::string_view::npos ? std::string_view() : line.substr(1, end - 1);
}

}  // namespace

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
  const bool testSupport = target->folder == "testing" && isTestCode(from);
  if (!testSupport && !usable(*source).contains(target->folder))
    return std::string(source->folder) + " may not use " + std::string(target->folder);
  if (isTestCode(to) && !isTestCode(from)) return std::string(to) + " is test code, and " + std::string(from) + " is not";
  return {};
}

std::vector<Include> includesOf(std::string_view text) {
  std::vector<Include> includes;
  size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view path = includedBy(text.substr(0, end));
    if (!path.empty()) includes.push_back({lineNumber, std::string(path)});
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return includes;
}

}  // namespace layers
