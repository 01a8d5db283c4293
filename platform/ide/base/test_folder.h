#pragma once
// For tests: a fresh temporary folder, removed with everything in it at the end.

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/scratch.h"

namespace ide::test_support {

class TestFolder {
 public:
  std::filesystem::path path(std::string_view name = {}) const { return dir_.path() / name; }

  std::filesystem::path write(std::string_view name, std::string_view bytes) const {
    auto file = path(name);
    tests::support::writeFile(file, std::string(bytes));
    return file;
  }

  std::string read(std::string_view name) const { return tests::support::readFile(path(name)); }

  // The sample project of testdata/, copied here; its .vbp.
  std::filesystem::path copySample() const {
    std::filesystem::copy(QX_IDE_TESTDATA "/sample", path("sample"), std::filesystem::copy_options::recursive);
    return path("sample/Sample.vbp");
  }

 private:
  tests::support::TempDir dir_;
};

}  // namespace ide::test_support
