#pragma once
// The layers of the source tree and which may use which (docs/ARCHITECTURE.md). A layer is a
// folder; a file may include the files of its own layer and of every layer its layer stands
// on, directly or through another. Test code may include the test support of those layers;
// the rest of the code never includes test support. What a layer keeps in its internal/
// folder only the layer itself (its tests among it) includes.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

// Which wing of the tree a folder lies in: the stand-in platform, the product, or the tools
// around both (tests, fuzz targets).
enum class Part { Platform, Product, Tools };
Part partOf(std::string_view folder);

struct Layer {
  std::string_view folder;                   // e.g. "platform/ide/model"
  std::vector<std::string_view> standsOn;    // layers named before it in the table
  std::vector<std::string_view> opens = {};  // layers whose internal/ it may include as well
};

// From the lowest layer to the highest. A layer stands only on layers listed before it, so
// the layers cannot use each other in a circle.
const std::vector<Layer>& table();

// The layer whose folder holds the file (a path from the top of the tree, with /), the
// innermost one when folders nest; null for a file outside every layer.
const Layer* layerOf(std::string_view path);

// The layer's folder and those of every layer it may use.
std::set<std::string_view> usable(const Layer& layer);

// Tests, benchmarks, fuzz targets and what only they use: a file with test, fake, fixture,
// bench or fuzz in its own name or in the name of a folder it lies in.
bool isTestCode(std::string_view path);

// Why the file from may not include the file to (paths from the top of the tree); empty
// when it may.
std::string whyNot(std::string_view from, std::string_view to);

struct Include {
  size_t line;  // from 1
  std::string path;
  bool angled;  // #include <...>
};

// The files a source text includes with #include "..." or #include <...>, in order.
std::vector<Include> includesOf(std::string_view text);

}  // namespace layers
