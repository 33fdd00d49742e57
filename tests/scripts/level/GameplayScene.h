// The gameplay scene (content/scenes/Gameplay.yaml) in a headless engine,
// with the settings store prepared before the scene starts and the statics
// that live for the process reset around each test.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/hub/Engine.h"
#include "tests/support/TestEngine.h"

namespace hearth {
class GameManager;
}

namespace hearth::test {

class GameplayScene : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the scene with "Level" and "C_Num" in the store (left absent when
  // not given); no frame has run, so GameManager's scene start is still to come.
  void Load(std::optional<int> level, std::optional<int> controls = std::nullopt);
  // Load, then the first frame: the scene start.
  void Start(std::optional<int> level, std::optional<int> controls = std::nullopt);

  GameObject& Obj(const std::string& path) { return engine.Obj(path); }
  template <class T>
  T& Comp(const std::string& path) {
    return engine.Comp<T>(path);
  }
  GameManager& GM();
  bool IsActive(const std::string& path) { return Obj(path).IsActiveInHierarchy(); }

  // Runs frames until `done` holds (checked after each frame), at most `limit`;
  // returns the number of frames run, or -1 if it never held.
  int FramesUntil(const std::function<bool()>& done, int limit = 6000);
  double GameTime() { return engine->GetClock().time; }
  uint64_t FrameNumber() { return engine->GetClock().frame; }
  // The instruction panel's OK button, clicked as a player would.
  void ClickOk();

  TestEngine engine{{.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content"}};
};

}  // namespace hearth::test
