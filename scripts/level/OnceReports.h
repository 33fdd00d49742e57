// Content errors a script reports once: rules that run every physics step or
// every frame (a door's stay report, a walker's check) would otherwise repeat
// the same message many times a second. Each script keeps its own record.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/Application.h"

namespace hearth {

class OnceReports {
 public:
  // Reports `message` the first time this script sees it.
  void Report(const std::string& message) {
    if (std::find(seen_.begin(), seen_.end(), message) != seen_.end()) return;
    seen_.push_back(message);
    Debug::ContentError(message);
  }
  // The target of `ref`, or nullptr with "`what` is not assigned" reported once.
  template <class T>
  T* Need(const Ref<T>& ref, const std::string& what) {
    if (T* target = ref.Get()) return target;
    Report(what + " is not assigned");
    return nullptr;
  }

 private:
  std::vector<std::string> seen_;
};

}  // namespace hearth
