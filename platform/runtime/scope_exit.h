#pragma once
// Runs a function when the scope it guards ends, by any path: the undoing of a step whose
// state has no owner of its own (a count held up for the length of a call).

#include <utility>

namespace vb {

template <class F>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(F undo) : undo_(std::move(undo)) {}
  ~ScopeExit() { undo_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F undo_;
};

}  // namespace vb
