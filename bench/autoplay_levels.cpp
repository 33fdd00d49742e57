// All twenty levels played by the autoplay headless, as `hearth autoplay
// --all` plays them: menus, level selection, each level to its complete
// panel (or until it is stuck). Reports game seconds played per wall second
// (goal: 50 or more) and the slowest level's mean wall time per frame (goal:
// 1 ms or less), the menus counted with their level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include "app/autoplay/Autoplay.h"

namespace hearth {
namespace {

void BM_AutoplayAllLevels(benchmark::State& state) {
  AutoplayOptions options;
  for (int level = 0; level < 20; ++level) options.levels.push_back(level);
  options.content = std::string(HEARTH_SOURCE_DIR) + "/content";
  using Clock = std::chrono::steady_clock;
  double gameSeconds = 0.0, wallSeconds = 0.0, slowestFrame = 0.0;
  int completed = 0, slowestLevel = -1;
  for (auto _ : state) {
    Clock::time_point levelStart = Clock::now();
    completed = 0;
    auto onLevel = [&](const autoplay::LevelReport& report) {
      Clock::time_point now = Clock::now();
      double wall = std::chrono::duration<double>(now - levelStart).count();
      levelStart = now;
      gameSeconds += report.runGameSeconds;
      wallSeconds += wall;
      if (report.state == autoplay::LevelState::LevelState_Completed) ++completed;
      if (report.runFrames > 0 && wall / static_cast<double>(report.runFrames) > slowestFrame) {
        slowestFrame = wall / static_cast<double>(report.runFrames);
        slowestLevel = report.level;
      }
    };
    std::ostringstream out, err;
    RunAutoplay(options, out, err, onLevel);
  }
  state.counters["game s per wall s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
  state.counters["slowest level ms/frame"] = slowestFrame * 1000.0;
  state.counters["slowest level"] = slowestLevel;
  state.counters["levels completed"] = completed;
}
BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
