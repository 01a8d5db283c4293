#include "platform/ide/files/code_page.h"

#include <iconv.h>

#include <mutex>

#include "platform/ide/base/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/win32/ansi.h"

namespace ide {

namespace {

std::optional<std::string> encode1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto cp = vb::nextCodePoint(utf8, i);
    const auto byte = cp ? win32::windows1252Byte(*cp) : std::nullopt;
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace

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
  // A converter keeps a state between calls: the modules of a project are saved on several
  // threads, and share their project's code page.
  std::mutex converting;

  // Converts all of in, or gives nothing at the first byte the conversion cannot take.
  std::optional<std::string> convert(iconv_t cd, std::string_view in) {
    const std::lock_guard lock(converting);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for every text
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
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
  // iconv_open's failure is this pointer, by its definition.
  auto* const failed = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
  if (toUtf8 == failed || fromUtf8 == failed) {
    if (toUtf8 != failed) iconv_close(toUtf8);
    if (fromUtf8 != failed) iconv_close(fromUtf8);
    throw Failure("code page " + std::to_string(number) + " is not known to this system");
  }
  iconv_ = std::make_shared<Converters>(toUtf8, fromUtf8);
}

std::optional<std::string> CodePage::decode(std::string_view bytes) const {
  // Every Windows ANSI code page holds ASCII as it is.
  if (vb::isAscii(bytes)) return std::string(bytes);
  if (!iconv_) return win32::fromAnsi(bytes);
  return iconv_->convert(iconv_->toUtf8, bytes);
}

std::optional<std::string> CodePage::encode(std::string_view utf8) const {
  if (vb::isAscii(utf8)) return std::string(utf8);
  if (!iconv_) return encode1252(utf8);
  return iconv_->convert(iconv_->fromUtf8, utf8);
}

}  // namespace ide
