// Timed sequences: C++20 coroutines that run across frames.
//
//   Sequence GameManager::fading() {
//     for (int i = 0; i < 21; ++i) { ...; co_await Wait(0.005f); }
//   }
//   StartSequence(fading());
//
// Contract:
// - StartSequence runs the sequence at once, up to its first wait.
// - co_await Wait(s) resumes on the first frame at which the game clock has
//   advanced by at least s since the wait began; a wait shorter than a frame,
//   zero included, ends at the next frame and never in the same one.
//   co_await NextFrame() is Wait(0).
// - A sequence belongs to the component that started it and ends when that
//   component's object is destroyed or becomes inactive (disabling the
//   component does not end it).
// - co_await on another Sequence runs it as a step and continues after it ends.
// - Targets held through Ref may be gone after any co_await: look them up again.
#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <utility>

namespace hearth {

struct SequenceId {
  uint32_t slot = 0;  // 0 means none
  uint32_t generation = 0;
  bool operator==(const SequenceId&) const = default;
  bool IsSet() const { return slot != 0; }
};

class Sequence {
 public:
  struct promise_type {
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        std::coroutine_handle<> next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::coroutine_handle<> continuation;
    SequenceId root;
  };
  using CoHandle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(CoHandle h) : h_(h) {}
  Sequence(Sequence&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (h_) h_.destroy();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Awaiting a sequence runs it as a step of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(CoHandle parent) noexcept {
    h_.promise().continuation = parent;
    h_.promise().root = parent.promise().root;
    return h_;
  }
  void await_resume() const noexcept {}

  // Hands the coroutine over to the scheduler.
  CoHandle Release() { return std::exchange(h_, {}); }

 private:
  CoHandle h_;
};

namespace detail {
void ScheduleWait(SequenceId root, std::coroutine_handle<> resume, double seconds);
}

// Waits `seconds` of game time (stands still while the time scale is 0).
struct Wait {
  explicit Wait(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoHandle h) const {
    detail::ScheduleWait(h.promise().root, h, seconds);
  }
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame : Wait {
  NextFrame() : Wait(0.0) {}
};

}  // namespace hearth
