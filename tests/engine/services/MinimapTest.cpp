// The minimap: its tracked object, map positions, and markers switched off and on.
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/services/Minimap.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Sets a map with no target yet, a player away from the origin and three markers, stored in the
// order Kitchen, Car, School. The raw pointers refer to objects that belong to the engine.
class MinimapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    map = engine->CreateObject("Map").AddComponent<Minimap>();
    map->range = 10.0f;
    player = &engine->CreateObject("Player");
    // Off the origin on purpose for the position cases: a ToMap() that forgot to subtract the
    // target's position would give wrong numbers.
    player->GetTransform().SetPosition({5, 0, 5});
    for (const char* name : {"Kitchen", "Car", "School"}) {
      GameObject& o = engine->CreateObject(name);
      markers.push_back(o.AddComponent<MinimapMarker>());
    }
  }

  test::TestEngine engine;
  Minimap* map = nullptr;
  GameObject* player = nullptr;
  std::vector<MinimapMarker*> markers;
};

TEST_F(MinimapFixture, TracksAnObjectAndTracesTheChange) {
  EXPECT_EQ(map->GetTarget(), nullptr);
  map->SetTarget(player);
  // Setting the same target again must add no trace line, hence the count of one below.
  map->SetTarget(player);
  EXPECT_EQ(map->GetTarget(), player);
  EXPECT_EQ(engine.Lines("minimap").size(), 1u);
  EXPECT_TRUE(engine.HasLine("minimap", "\"target\":\"/Player\""));
  Destroy(*player);
  engine.Frame();
  EXPECT_EQ(map->GetTarget(), nullptr) << "a destroyed target reads empty";
}

struct MapCase {
  float heading;
  glm::vec3 world;
  glm::vec2 expected;
};

class MapPositions : public MinimapFixture, public ::testing::WithParamInterface<MapCase> {};

// Takes the offset from the target, turns it by the heading and divides by the range of 10. Facing
// +x (90), the point (10, 0, 5) lies 5 ahead, which gives (0, 0.5).
TEST_P(MapPositions, AroundTheTargetWithItsHeadingUp) {
  const MapCase c = GetParam();
  player->GetTransform().SetEulerAngles({0, c.heading, 0});
  map->SetTarget(player);
  glm::vec2 p = map->ToMap(c.world);
  EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Headings, MapPositions,
                         ::testing::Values(MapCase{0, {5, 0, 10}, {0, 0.5f}},   // ahead
                                           MapCase{0, {10, 0, 5}, {0.5f, 0}},   // to the right
                                           MapCase{90, {10, 0, 5}, {0, 0.5f}},  // facing +x: ahead
                                           MapCase{180, {5, 0, 10}, {0, -0.5f}},  // behind
                                           MapCase{0, {25, 0, 5}, {2.0f, 0}}));   // off the map

TEST_F(MinimapFixture, MarkersSwitchedOffAreNotShown) {
  EXPECT_EQ(map->GetVisibleMarkers().size(), 3u);
  // Two ways to hide a marker: its own switch here, and its whole object on the next line.
  markers[1]->SetActive(false);
  markers[2]->GetGameObject().SetActive(false);
  std::vector<MinimapMarker*> shown = map->GetVisibleMarkers();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], markers[0]);
  EXPECT_TRUE(engine.HasLine("minimap", "\"path\":\"/Car\",\"marker\":false"));
  markers[1]->SetActive(true);
  EXPECT_EQ(map->GetVisibleMarkers().size(), 2u);
  // Three switches were made, but only two trace lines are expected.
  EXPECT_EQ(engine.Lines("minimap").size(), 2u);
}

}  // namespace
}  // namespace hearth
