#pragma once
// For tests: what a statement raises, a VB error of the IDE's objects or a Failure of the IDE.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/ide/base/failure.h"
#include "platform/runtime/error.h"

namespace ide::testing {

// A VB error's number and source.
using Raised = std::pair<int32_t, std::string>;
inline Raised fromVbide(int32_t number) { return {number, "VBIDE"}; }

// The number and source of the VB error a statement raises; {0, ""} when it raises none.
Raised errorOf(auto&& statement) {
  try {
    statement();
  } catch (const vb::Error& e) {
    return {e.number(), e.source()};
  }
  return {0, {}};
}

// The text of the Failure a statement raises; "no failure" when it raises none.
std::string failureOf(auto&& statement) {
  try {
    statement();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

}  // namespace ide::testing
