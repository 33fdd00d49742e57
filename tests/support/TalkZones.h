// The talk-and-zones fixture (tests/fixtures/talk_zones.yaml) in a headless
// engine: the dialogue boxes, a checkpoint chain, a waypoint, two finish
// zones and a talk trigger around a switched-off level controller, with the
// statics the scripts share reset around each test.
#pragma once

#include <string>

#include "engine/hub/Engine.h"
#include "tests/support/TestEngine.h"

namespace hearth {
class GameManager;
}

namespace hearth::test {

class TalkZones : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  GameObject& Obj(const std::string& path) { return engine.Obj(path); }
  template <class T>
  T& Comp(const std::string& path) {
    return engine.Comp<T>(path);
  }
  bool IsActive(const std::string& path) { return Obj(path).IsActiveInHierarchy(); }
  GameManager& GM();
  // A trigger contact of `other` with the zone at `zone`, as the physics reports it.
  void Enter(const std::string& zone, const std::string& other);
  void Exit(const std::string& zone, const std::string& other);
  // Clicks the UI button at `path` as a player would; false if it did not respond.
  bool Click(const std::string& path) { return engine->DeliverClick(path); }
  // Content-error lines that contain `text`.
  int ErrorsWith(const std::string& text) const;
  // The level-success sequence has begun: its camera is on.
  bool CompleteStarted() { return IsActive("/SuccessFailCam"); }

  TestEngine engine{{.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content"}};
};

}  // namespace hearth::test
