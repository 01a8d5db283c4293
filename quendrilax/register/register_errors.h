#pragma once
// The failures the registration tool finds itself, numbered as VB programs number their own
// errors (from vbObjectError on).

#include <cstdint>

namespace quendrilax {

constexpr int32_t vbObjectError = -2147221504;
constexpr int32_t errAddInListNotWritten = vbObjectError + 1;
constexpr int32_t errAddInNotRegistered = vbObjectError + 2;
constexpr int32_t errClassKeyNotWritten = vbObjectError + 3;

}  // namespace quendrilax
