#pragma once
// What a statement raised: the number, description and source of the VB error it threw, or
// nothing. Tests compare it whole, so that a wrong source or description shows as well.
//
//   EXPECT_EQ(raisedBy([&] { module.Lines(0, 1); }), standardError(9, "VBIDE"));

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "platform/runtime/error.h"

namespace tests::support {

struct Raised {
  int32_t number = 0;  // 0: the statement raised nothing
  std::string description;
  std::string source;
  bool operator==(const Raised&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Raised& r) {
  return out << r.number << " \"" << r.description << "\" from \"" << r.source << '"';
}

// A standard error with its standard description, as raised from source.
inline Raised standardError(int32_t number, std::string source) {
  return {number, std::string(vb::standardDescription(number)), std::move(source)};
}

Raised raisedBy(auto&& statement) {
  try {
    statement();
  } catch (const vb::Error& e) {
    return {e.number(), e.description(), e.source()};
  }
  return {};
}

}  // namespace tests::support
