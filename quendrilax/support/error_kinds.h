#pragma once
// The add-in's error-propagation kinds, each stated by a procedure in one line:
//
//   return Reraising("frmAddIn", "DoIt", [&] { ... });      // source grows by "..frmAddIn.DoIt"
//   Reporting("frmAddIn", "cmd_Click", [&] { ... });         // ShowError("", module, procedure)
//   vb::resumeNext([&] { ... }, [&] { ... });                 // each failing statement skipped

#include <string_view>
#include <utility>

#include "platform/runtime/on_error.h"
#include "quendrilax/support/show_error.h"

namespace quendrilax {

template <class Body>
decltype(auto) Reraising(std::string_view module, std::string_view procedure, Body&& body) {
  return vb::reraising(module, procedure, std::forward<Body>(body));
}

// Returns whether the body ran to its end.
template <class Body>
bool Reporting(std::string_view module, std::string_view procedure, Body&& body) {
  return vb::reporting([&] { ShowError("", module, procedure); }, std::forward<Body>(body));
}

}  // namespace quendrilax
