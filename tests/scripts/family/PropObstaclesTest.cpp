// The props people walk past stand on the navmesh as obstacles: a walk from
// one side of a bench to the other goes round it, never through its footprint.
#include <gtest/gtest.h>

#include "engine/navigation/Navigation.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

using PropObstacles = test::GameplayScene;

TEST_F(PropObstacles, AWalkAcrossABenchGoesRoundIt) {
  Start(14);
  const NavigationSystem* navigation = NavigationSystem::Find();
  ASSERT_NE(navigation, nullptr);
  for (const char* bench :
       {"/World/Scenery/Bench1", "/World/Scenery/Bench2", "/World/Scenery/Bench3"}) {
    SCOPED_TRACE(bench);
    const Transform& t = Obj(bench).GetTransform();
    // From 1.5 m in front of the bench to 1.5 m behind it, in its own frame.
    const std::vector<glm::vec3> corners = navigation->FindPath(
        t.TransformPoint({0.0f, 0.0f, -1.5f}), t.TransformPoint({0.0f, 0.0f, 1.5f}));
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LT(glm::length(corners.back() - t.TransformPoint({0.0f, 0.0f, 1.5f})), 0.5f)
        << "the far side is reached";
    glm::vec3 from = t.TransformPoint({0.0f, 0.0f, -1.5f});
    for (const glm::vec3& to : corners) {
      for (float f = 0.0f; f <= 1.0f; f += 0.02f) {
        const glm::vec3 local = t.InverseTransformPoint(from + (to - from) * f);
        EXPECT_FALSE(std::abs(local.x) < 0.9f && std::abs(local.z) < 0.35f)
            << "the walk crosses the bench at " << local.x << ", " << local.z;
      }
      from = to;
    }
  }
}

}  // namespace
}  // namespace hearth
