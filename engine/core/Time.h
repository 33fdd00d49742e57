// Game time. Frame time = real frame time x time scale; the game clock sums
// frame times, so it stands still at scale 0 while frames go on. Inside
// FixedUpdate and physics steps, GetDeltaTime() is the fixed step (0.02 s).
#pragma once

#include <cassert>
#include <cstdint>

namespace hearth {

struct GameClock {
  static constexpr float kFixedStep = 0.02f;
  double time = 0.0;       // game clock, seconds
  double realTime = 0.0;   // sum of real frame times
  double fixedTime = 0.0;  // game time reached by fixed steps
  float deltaTime = 0.0f;  // this frame's game time
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  uint64_t frame = 0;  // 1 for the first frame
  bool inFixedStep = false;
};

namespace detail {
// The running engine's clock (nullptr while none runs): the most read value
// of the frame is one load away.
extern const GameClock* gClock;
}  // namespace detail

class Time {
 public:
  static float GetDeltaTime() {
    assert(detail::gClock && "no engine is running");
    const GameClock& c = *detail::gClock;
    return c.inFixedStep ? GameClock::kFixedStep : c.deltaTime;
  }
  static float GetUnscaledDeltaTime();
  static float GetFixedDeltaTime() { return GameClock::kFixedStep; }
  static double GetTime();
  static double GetRealTime();
  static float GetTimeScale();
  // Clamped to >= 0; takes effect from the next frame's frame time. Traced.
  static void SetTimeScale(float scale);
  static uint64_t GetFrameCount();
};

}  // namespace hearth
