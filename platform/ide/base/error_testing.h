#pragma once
// For tests: what a statement raises as a Failure of the IDE.

#include <string>

#include "platform/ide/base/failure.h"

namespace ide::test_support {

// The text of the Failure a statement raises; "no failure" when it raises none.
std::string failureOf(auto&& statement) {
  try {
    statement();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

}  // namespace ide::test_support
