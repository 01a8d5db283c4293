/*
 * Converts text between a Windows code page and UTF-8, either way giving nothing when some part of
 * the text cannot be converted. Pure ASCII is returned as it came. Other text goes through the
 * built-in table for page 1252, or through a pair of iconv descriptors opened by the constructor
 * for another page. An empty iconv_ is what marks page 1252, so decode and encode test it to
 * choose the way.
 */
#include "platform/ide/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/ide/failure.h"

namespace ide {

namespace {

// Bytes 0x80 to 0x9F of code page 1252; the rest of the upper half is Latin-1.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The cast matters where char is signed: the byte 0xE9 would be negative there and pass as below
// 0x80.
bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Writes at most three bytes, so cp must lie below 0x10000; the largest value decode1252 passes is
// 0x2122. For 0x20AC the three parts are 0xE2, 0x82 and 0xAC.
void appendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The next code point of well-formed UTF-8, advancing i; nothing for a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  // The number of bytes that follow the lead. 0x80 to 0xBF cannot start a sequence, and 0xC0 and
  // 0xC1 could only start an overlong one, so they give -1.
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  // The test for a negative extra comes first, as the sum with i is unsigned. The last test keeps
  // the loop below from reading past the end.
  if (extra < 0 || lead > 0xF4 || i + extra > s.size()) return std::nullopt;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three bytes to
  // follow.
  char32_t cp = lead & (0x3F >> extra);
  for (int n = 0; n < extra; ++n) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as E0 80 80, which yields 0 where three bytes must give at least
  // 0x800, as well as surrogates and values past the end of Unicode.
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

std::string decode1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    appendUtf8(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b, out);
  }
  return out;
}

// The reverse of the table: 0x20AC is found at index 0 and becomes 0x80. The code points 0x80 to
// 0x9F have a byte only where the table lists them, as it does 0x81.
std::optional<char> encode1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  const auto* it = std::find(kWindows1252High.begin(), kWindows1252High.end(), cp);
  if (it == kWindows1252High.end()) return std::nullopt;
  return static_cast<char>(0x80 + (it - kWindows1252High.begin()));
}

std::optional<std::string> encode1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto cp = nextCodePoint(utf8, i);
    // A malformed sequence and a character without a byte end alike: the whole text is refused and
    // no substitute is written.
    const auto byte = cp ? encode1252(*cp) : std::nullopt;
    if (!byte) return std::nullopt;
    out += *byte;
  }
  return out;
}

}  // namespace

// Owns both descriptors and closes them once, hence no copying.
struct CodePage::Converters {
  Converters(iconv_t to, iconv_t from) : toUtf8(to), fromUtf8(from) {}
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    iconv_close(toUtf8);
    iconv_close(fromUtf8);
  }

  iconv_t toUtf8;
  iconv_t fromUtf8;

  // Converts all of in, or gives nothing at the first byte the conversion cannot take.
  static std::optional<std::string> convert(iconv_t cd, std::string_view in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for every text
    // The buffer is not enlarged later: running out of room counts as a failed conversion, like a
    // byte iconv refuses.
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    // The second call, without input, writes what a stateful encoding needs to get back to its
    // initial state.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
      return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
  }
};

CodePage::CodePage(int number) : number_(number) {
  if (number == 1252) return;
  const std::string name = number == 65001 ? "UTF-8" : "CP" + std::to_string(number);
  const iconv_t toUtf8 = iconv_open("UTF-8", name.c_str());
  const iconv_t fromUtf8 = iconv_open(name.c_str(), "UTF-8");
  const auto failed = reinterpret_cast<iconv_t>(-1);
  // One of the two may have opened; it is closed here, since no Converters exists yet to do it.
  if (toUtf8 == failed || fromUtf8 == failed) {
    if (toUtf8 != failed) iconv_close(toUtf8);
    if (fromUtf8 != failed) iconv_close(fromUtf8);
    throw Failure("code page " + std::to_string(number) + " is not known to this system");
  }
  iconv_ = std::make_shared<Converters>(toUtf8, fromUtf8);
}

std::optional<std::string> CodePage::decode(std::string_view bytes) const {
  // Every Windows ANSI code page holds ASCII as it is.
  if (isAscii(bytes)) return std::string(bytes);
  if (!iconv_) return decode1252(bytes);
  return Converters::convert(iconv_->toUtf8, bytes);
}

std::optional<std::string> CodePage::encode(std::string_view utf8) const {
  if (isAscii(utf8)) return std::string(utf8);
  if (!iconv_) return encode1252(utf8);
  return Converters::convert(iconv_->fromUtf8, utf8);
}

}  // namespace ide
