// The props people walk past stand on the navmesh as obstacles: a walk from
// one side of a prop to the other goes round it, never through its footprint.
#include <gtest/gtest.h>

#include "engine/navigation/Navigation.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

using PropObstacles = test::GameplayScene;

// A prop, the level it is walked past in, its footprint's half sizes in its
// own frame (x, z), and how far to each side of it the walk starts and ends
// (along its z axis, or its x axis when `alongX`).
struct Crossing {
  int level;
  const char* prop;
  glm::vec2 half;
  float reach;
  bool alongX = false;
};

TEST_F(PropObstacles, AWalkAcrossAPropGoesRoundIt) {
  const Crossing crossings[] = {
      {14, "/World/Scenery/Bench1", {0.9f, 0.35f}, 1.5f},
      {14, "/World/Scenery/Bench2", {0.9f, 0.35f}, 1.5f},
      {14, "/World/Scenery/Bench3", {0.9f, 0.35f}, 1.5f},
      {10, "/World/Scenery/Lamp5", {0.15f, 0.15f}, 1.0f, true},
      {10, "/World/Scenery/StreetTree2", {0.2f, 0.2f}, 1.0f, true},
      {14, "/World/Scenery/Tree4", {0.17f, 0.17f}, 1.5f},
      {10, "/World/Scenery/Fence4", {2.0f, 0.06f}, 1.0f},
      {12, "/World/Terrace/PlanterEast", {0.4f, 0.4f}, 0.9f, true},
      {12, "/World/Terrace/FamilyTable", {0.8f, 0.55f}, 1.4f, true},
      {3, "/House/LivingRoom/PlantByTheDoor", {0.18f, 0.18f}, 0.8f},
  };
  for (const Crossing& c : crossings) {
    SCOPED_TRACE(c.prop);
    Start(c.level);
    const NavigationSystem* navigation = NavigationSystem::Find();
    ASSERT_NE(navigation, nullptr);
    const Transform& t = Obj(c.prop).GetTransform();
    const glm::vec3 away = c.alongX ? glm::vec3(c.half.x + c.reach, 0, 0)
                                    : glm::vec3(0, 0, c.half.y + c.reach);
    const glm::vec3 start = t.TransformPoint(-away), end = t.TransformPoint(away);
    const std::vector<glm::vec3> corners = navigation->FindPath(start, end);
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LT(glm::length(corners.back() - end), 0.5f) << "the far side is reached";
    glm::vec3 from = start;
    for (const glm::vec3& to : corners) {
      for (float f = 0.0f; f <= 1.0f; f += 0.02f) {
        const glm::vec3 local = t.InverseTransformPoint(from + (to - from) * f);
        EXPECT_FALSE(std::abs(local.x) < c.half.x && std::abs(local.z) < c.half.y)
            << "the walk crosses the prop at " << local.x << ", " << local.z;
      }
      from = to;
    }
  }
}

}  // namespace
}  // namespace hearth
