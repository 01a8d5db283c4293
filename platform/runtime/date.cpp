/*
 * Writes a date by a pattern, with month names from the locale that userTimeLocale picks, and
 * reads the current local time.
 */
#include "platform/runtime/date.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>

namespace vb {

namespace {

locale_t userTimeLocale() {
  // Made once, at the first call, and kept; if the first locale cannot be had, the C locale takes
  // its place.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_TIME_MASK, "", locale_t{});
    return l ? l : newlocale(LC_TIME_MASK, "C", locale_t{});
  }();
  return loc;
}

std::string monthName(int month) { return nl_langinfo_l(static_cast<nl_item>(MON_1 + month), userTimeLocale()); }

}  // namespace

// Only mmmm and yyyy are replaced; any other character is copied, so "d mmmm" keeps its d.
std::string FormatDate(const std::tm& date, std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern.substr(i, 4) == "mmmm") {
      out += monthName(date.tm_mon);
      i += 4;
    } else if (pattern.substr(i, 4) == "yyyy") {
      char year[16];
      std::snprintf(year, sizeof year, "%04d", date.tm_year + 1900);
      out += year;
      i += 4;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::tm Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace vb
