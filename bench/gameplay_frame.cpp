// The game's gameplay scene run headless: one frame of everything a level
// does (scripts, sequences, physics, navigation, animation), without drawing.
// The argument is the level; each is measured in play, a second after the
// instruction panel's OK.
//
// The scaled case plays level 3 in a gameplay scene that holds the town and
// the house (content/scenes/gameplay/house.yaml) the argument's number of
// times: the copies stand 300 m apart to the east, still, each with its own
// roof cutaway, so the frame shows what content that does not move costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/scenes/Content.h"

namespace hearth {
namespace {

// The gameplay scene with `copies - 1` more copies of the town and house, as
// a scene file in `folder` (includes still name the game's content).
std::filesystem::path WriteScaledScene(const std::filesystem::path& folder, int copies) {
  std::ifstream in(std::string(HEARTH_SOURCE_DIR) + "/content/scenes/Gameplay.yaml");
  std::stringstream text;
  text << in.rdbuf();
  // The scene's object list is its last key: copies go on at its end.
  for (int i = 1; i < copies; ++i)
    text << "\n  - name: TownCopy" << i << "\n    position: [" << 300 * i
         << ", 0, 0]\n    children:\n      - include: scenes/gameplay/house.yaml\n";
  std::filesystem::create_directories(folder);
  const auto file = folder / "ScaledGameplay.yaml";
  std::ofstream(file) << text.str();
  return file;
}

// Plays `level` of the gameplay scene (`scene`: a scene file, or empty for
// the game's own) and measures a frame a second into play.
void MeasureGameplay(benchmark::State& state, int level, const std::filesystem::path& scene,
                     const std::string& name) {
  RegisterAllTypes();
  const auto data = std::filesystem::temp_directory_path() / ("hearth-bench-headless-" + name);
  std::filesystem::remove_all(data);
  {
    EngineConfig config;
    config.contentRoot = std::string(HEARTH_SOURCE_DIR) + "/content";
    config.dataDir = data;
    config.logToStderr = false;
    Engine engine(config);
    InstallEngineSystems(engine);
    engine.GetSettings().SetInt("Level", level);
    if (!(scene.empty() ? engine.LoadSceneNow("Gameplay") : engine.LoadSceneFileNow(scene))) {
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

void BM_GameplayHeadlessFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  MeasureGameplay(state, level, {}, std::to_string(level));
}
BENCHMARK(BM_GameplayHeadlessFrame)->Arg(0)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_GameplayScaledFrame(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const std::string name = "scaled-" + std::to_string(copies);
  const auto folder = std::filesystem::temp_directory_path() / ("hearth-bench-" + name);
  MeasureGameplay(state, 3, WriteScaledScene(folder, copies), name);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GameplayScaledFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
