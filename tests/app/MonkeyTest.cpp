// A monkey plays the game: every scene of the scene list and the gameplay
// scene at every level, with random sticks, buttons, keys and clicks on
// whatever buttons are showing, from a fixed seed for a bounded number of
// frames. Whatever it does, nothing crashes, hangs or reports a content
// error. (In the debug build this runs under AddressSanitizer and UBSan.)
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/input/Input.h"
#include "engine/scenes/Content.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

constexpr int kFrames = 900;  // 15 seconds of play at 60 frames a second

struct Start {
  std::string scene;
  int level = -1;  // the stored level, for the gameplay scene
};

std::vector<Start> Starts() {
  std::vector<Start> starts;
  ContentLibrary library(HEARTH_SOURCE_DIR "/content");
  ContentReport report;
  if (library.LoadBuildList(report))
    for (const auto& [name, file] : library.GetBuildList().scenes) starts.push_back({name});
  for (int level = 0; level < 20; ++level) starts.push_back({"Gameplay", level});
  return starts;
}

// Random input, a new choice every few frames as a player's hands would.
class Monkey {
 public:
  explicit Monkey(uint32_t seed) : random_(seed) {}

  void Play(Engine& engine, InputState& input) {
    // Clicks only on what has been on screen: a scene's first frame delivers
    // input before its scripts start, when no player has seen a button yet.
    const Scene* scene = &engine.GetActiveScene();
    bool seen = scene == lastScene_;
    lastScene_ = scene;
    if (Chance(0.1))
      for (std::string_view axis : kAxisNames) input.SetAxis(axis, Uniform(-1.0f, 1.0f));
    if (Chance(0.05))
      for (std::string_view axis : kAxisNames) input.SetAxis(axis, 0.0f);
    for (std::string_view button : kButtonNames)
      if (Chance(0.03)) input.SetButton(button, Chance(0.5));
    for (int k = 0; k < static_cast<int>(Key::Key_Count); ++k)
      if (Chance(0.01)) input.SetKey(static_cast<Key>(k), Chance(0.5));
    if (seen && Chance(0.08)) {
      std::vector<Button*> buttons = engine.GetActiveScene().FindComponents<Button>();
      for (Button* b : engine.GetPersistentScene().FindComponents<Button>()) buttons.push_back(b);
      if (!buttons.empty()) {
        std::uniform_int_distribution<size_t> pick(0, buttons.size() - 1);
        input.QueueClick(buttons[pick(random_)]->GetGameObject().GetPath());
      }
    }
  }

 private:
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  std::mt19937 random_;
  const Scene* lastScene_ = nullptr;
};

class MonkeyPlay : public ::testing::TestWithParam<Start> {};

TEST_P(MonkeyPlay, NoCrashNoHangNoContentError) {
  const Start& start = GetParam();
  test::TempDir data;
  test::TestEngine engine({.content = HEARTH_SOURCE_DIR "/content", .dataDir = data.Path(),
                           .seed = 16});
  if (start.level >= 0) {
    engine->GetSettings().SetInt("Level", start.level);
    engine->GetSettings().SetInt("SavedLevel", start.level);
  }
  ASSERT_TRUE(engine->LoadSceneNow(start.scene));
  Monkey monkey(static_cast<uint32_t>(16 + start.level));
  engine->GetHooks().fillInput = [&](InputState& input) { monkey.Play(*engine, input); };
  std::vector<std::string> visited{start.scene};
  for (int frame = 0; frame < kFrames && !engine->IsQuitRequested(); ++frame) {
    engine.Frame();
    if (engine->GetActiveScene().GetName() != visited.back())
      visited.push_back(engine->GetActiveScene().GetName());
    if (engine->GetContentErrorCount() > 0) break;
  }
  std::string path;
  for (const auto& s : visited) path += (path.empty() ? "" : " -> ") + s;
  std::string errors;
  for (const auto& line : engine.Lines("content_error")) errors += "\n  " + line;
  EXPECT_EQ(engine->GetContentErrorCount(), 0)
      << "after " << engine->GetClock().frame << " frames through " << path << ":" << errors;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, MonkeyPlay, ::testing::ValuesIn(Starts()),
                         [](const ::testing::TestParamInfo<Start>& info) {
                           return info.param.scene +
                                  (info.param.level >= 0
                                       ? "Level" + std::to_string(info.param.level)
                                       : std::string());
                         });

}  // namespace
}  // namespace hearth
