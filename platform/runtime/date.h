#pragma once
// Date formatting in the user's locale.

#include <ctime>
#include <string>
#include <string_view>

namespace vb {

// Format(date, pattern) for the patterns the system uses: "mmmm" is the month's full name as
// the user's locale (LC_TIME, else LANG) writes it, "yyyy" the four-digit year; every other
// character is copied.
std::string FormatDate(const std::tm& date, std::string_view pattern);

// The current local date and time (VB's Now).
std::tm Now();

}  // namespace vb
