#pragma once
// A Windows ANSI code page: VB's source files are stored in one, the IDE keeps their text as
// UTF-8. Code page 1252 is built in, mapping all 256 bytes (the five bytes 1252 leaves
// undefined stand for the C1 controls of the same value, as Windows maps them), so that every
// file round-trips; other code pages go through iconv.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ide {

class CodePage {
 public:
  // Raises Failure for a code page this system cannot convert.
  explicit CodePage(int number = 1252);

  int number() const { return number_; }

  // The bytes as UTF-8; nothing when they are not text of this code page.
  std::optional<std::string> decode(std::string_view bytes) const;
  // The UTF-8 text in this code page; nothing when the code page cannot hold it.
  std::optional<std::string> encode(std::string_view utf8) const;

 private:
  struct Converters;

  int number_;
  std::shared_ptr<Converters> iconv_;  // null for the built-in 1252
};

}  // namespace ide
