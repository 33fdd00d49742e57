// The running instance of a service the hub owns (the input state, the
// settings store, the ad networks), for the facades of that service's own
// floor: they reach it here instead of through the hub above them. The hub
// sets each one while it runs and clears it as it ends.
//
// May use: engine/core only.
#pragma once

#include <cassert>

namespace hearth {

template <class T>
class CurrentInstance {
 public:
  // Using a facade with no engine running is a programming error (assert).
  static T& Get() {
    assert(instance_ && "no engine is running");
    return *instance_;
  }
  static T* TryGet() { return instance_; }
  static void Set(T* instance) { instance_ = instance; }

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace hearth
