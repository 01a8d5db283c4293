#pragma once
// A whole number read from text, the one way the code reads one: digits of the base given,
// with a minus sign in front where the type is signed, and within the type's range. No
// blank, no plus sign: an unsigned type takes no sign at all, so that "-1" is no count.

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace vb {

// The whole number at the front of text, which then holds what follows it; nothing, and text
// as it was, when text does not begin with one that the type holds.
template <std::integral T>
std::optional<T> takeWholeNumber(std::string_view& text, int base = 10) {
  T number{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (ec != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return number;
}

// The whole number that all of text is; nothing when text is anything more or less.
template <std::integral T>
std::optional<T> parseWholeNumber(std::string_view text, int base = 10) {
  const std::optional<T> number = takeWholeNumber<T>(text, base);
  if (!text.empty()) return std::nullopt;
  return number;
}

}  // namespace vb
