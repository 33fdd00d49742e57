// The game's gameplay scene run headless: one frame of everything a level
// does (scripts, sequences, physics, navigation, animation), without drawing.
// The argument is the level; each is measured in play, a second after the
// instruction panel's OK.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/HeadlessRunner.h"
#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/scenes/Content.h"

namespace hearth {
namespace {

void BM_GameplayHeadlessFrame(benchmark::State& state) {
  RegisterAllTypes();
  const auto data = std::filesystem::temp_directory_path() /
                    ("hearth-bench-headless-" + std::to_string(state.range(0)));
  std::filesystem::remove_all(data);
  {
    EngineConfig config;
    config.contentRoot = std::string(HEARTH_SOURCE_DIR) + "/content";
    config.dataDir = data;
    config.logToStderr = false;
    Engine engine(config);
    InstallEngineSystems(engine);
    engine.GetSettings().SetInt("Level", static_cast<int>(state.range(0)));
    if (!engine.LoadSceneNow("Gameplay")) {
      state.SkipWithError("the Gameplay scene did not start");
    } else {
      // Up to the typed-out panel (9 s), its OK, and a second of play.
      constexpr float kFrame = 1.0f / 60.0f;
      for (int i = 0; i < 9 * 60; ++i) engine.RunFrame(kFrame);
      engine.GetInput().QueueClick("/PopupCanvas/Instruction/OkButton");
      for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
      for (auto _ : state) engine.RunFrame(kFrame);
      state.counters["objects"] = static_cast<double>(engine.GetObjectCount());
      state.counters["content errors"] = engine.GetContentErrorCount();
    }
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameplayHeadlessFrame)->Arg(0)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
