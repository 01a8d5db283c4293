#pragma once
// The one object of a kind that a program runs with, built by its main(): the VB and Windows
// names that stand for process-wide things (App, the registry functions) reach it through
// current() instead of a global of their own. An object is current for its lifetime; one made
// after it (a test's own) is current over it until that one ends. Declare it as an ordinary
// object, never const: current() hands out the reference that the registry functions, the
// forms and the channels write through.

#include <stdexcept>
#include <utility>

namespace vb {

template <class T>
class Current {
 public:
  static T& current() {
    if (!installed_)
      throw std::logic_error(std::string(T::kWhat) + " was not built: main() builds one, a test its own");
    return *installed_;
  }

 protected:
  Current() : previous_(std::exchange(installed_, static_cast<T*>(this))) {}
  ~Current() { installed_ = previous_; }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  T* previous_;
  static inline T* installed_ = nullptr;
};

}  // namespace vb
