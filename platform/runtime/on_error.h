#pragma once
// VB's error-trapping forms, written once: a procedure states its kind in one line.
//
//   re-raising:  return vb::reraising("frmAddIn", "DoIt", [&] { ... });
//   reporting:   vb::reporting(report, [&] { ... });   // report() runs with Err() set
//   ignoring:    vb::resumeNext([&] { stmt1; }, [&] { stmt2; });

#include <string_view>
#include <utility>

#include "platform/runtime/error.h"

namespace vb {

// On Error GoTo handler / Err.Raise with the source extended by "..module.procedure".
template <class Body>
decltype(auto) reraising(std::string_view module, std::string_view procedure, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (Error& e) {
    e.extendSource(module, procedure);
    throw;
  }
}

// On Error GoTo handler where the handler reports: the error becomes Err and report() runs;
// the procedure's remaining steps are skipped. Returns whether the body ran to its end.
template <class Report, class Body>
bool reporting(Report&& report, Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const Error& e) {
    Err() = e;
    report();
    return false;
  }
}

// On Error Resume Next: each statement runs; a failing one is skipped and becomes Err.
template <class... Statements>
void resumeNext(Statements&&... statements) {
  auto run = [](auto&& statement) {
    try {
      statement();
    } catch (const Error& e) {
      Err() = e;
    }
  };
  (run(std::forward<Statements>(statements)), ...);
}

}  // namespace vb
