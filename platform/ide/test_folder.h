/*
 * Gives a test a folder of its own under the system's temporary directory, made by the constructor
 * and removed by the destructor. The names passed to the other methods are taken relative to it.
 */
#pragma once
// For tests: a fresh temporary folder, removed with everything in it at the end.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace ide::testing {

class TestFolder {
 public:
  TestFolder() {
    // mkdtemp writes the unique name over the six X in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-ide-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~TestFolder() {
    // With an error code a failed removal is not thrown, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would remove the same folder a second time, under the other object.
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  std::filesystem::path path(std::string_view name = {}) const { return root_ / name; }

  std::filesystem::path write(std::string_view name, std::string_view bytes) const {
    const auto file = path(name);
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before its path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  std::string read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
  }

  // The sample project of testdata/, copied here; its .vbp.
  std::filesystem::path copySample() const {
    std::filesystem::copy(QX_IDE_TESTDATA "/sample", path("sample"), std::filesystem::copy_options::recursive);
    return path("sample/Sample.vbp");
  }

 private:
  std::filesystem::path root_;
};

}  // namespace ide::testing
