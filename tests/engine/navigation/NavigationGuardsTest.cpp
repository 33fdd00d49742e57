// Navigation given numbers no one should write: a floor of a thousand
// kilometres and agents whose speeds a script set to NaN or infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// False as soon as one component is NaN or infinite, so a single bad axis is enough to fail the
// frame.
bool Finite(glm::vec3 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The floor is 1,000,000 m on a side. The load itself must still succeed and the navigation system
// must exist; what is missing is the mesh, and a warning says why.
TEST(NavigationGuards, AFloorOfAThousandKilometresIsTooLargeAndLoadsWithoutAMesh) {
  TempDir dir;
  TestEngine engine;
  ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "plain.yaml", R"(
objects:
  - name: Plain
    position: [0, -0.5, 0]
    components: [{BoxCollider: {size: [1000000, 1, 1000000], walkable: true}}]
  - name: Walker
    components: [{NavMeshAgent: {speed: 3}}]
)")));
  ASSERT_NE(NavigationSystem::Find(), nullptr);
  EXPECT_FALSE(NavigationSystem::Find()->HasNavMesh());
  EXPECT_TRUE(engine.HasLine("warning", "too large for one navigation mesh"));
}

TEST(NavigationGuards, SpeedsAScriptSetToNonNumbersKeepTheWalkerSomewhere) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float speed, acceleration, angularSpeed, stoppingDistance;
  };
  // The first six cases put one odd value (NaN, infinity or a negative turn rate) among ordinary
  // ones; the last is finite, a crawl of 0.1 m/s with a 1 m stopping distance. Each gets a fresh
  // engine and scene.
  for (Case c : {Case{nan, 8, 120, 0}, Case{inf, 8, 120, 0}, Case{3, nan, 120, 0.5f},
                 Case{3, 8, -120, 0}, Case{3, 8, nan, 0}, Case{3, 8, 120, nan},
                 Case{0.1f, 8, 120, 1}}) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.acceleration << " " << c.angularSpeed
                                    << " " << c.stoppingDistance);
    TempDir dir;
    TestEngine engine;
    ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "yard.yaml", R"(
objects:
  - name: Ground
    position: [0, -0.5, 0]
    components: [{BoxCollider: {size: [30, 1, 30], walkable: true}}]
  - name: Walker
    position: [0, 0, -6]
    components: [{NavMeshAgent: {speed: 3, acceleration: 8}}]
)")));
    auto* agent = engine->Find("/Walker")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    // Lets the walk begin with the scene's own values, so the odd ones reach an agent that already
    // has a path.
    engine.Frames(10);
    agent->speed = c.speed;
    agent->acceleration = c.acceleration;
    agent->angularSpeed = c.angularSpeed;
    agent->stoppingDistance = c.stoppingDistance;
    // Checked after each frame, so a position that goes bad and later recovers still fails. The
    // yard's corners lie about 21.2 m from its centre, which leaves the 30 m limit some slack.
    for (int frame = 0; frame < 120; ++frame) {
      engine.Frame();
      glm::vec3 p = agent->GetTransform().GetPosition();
      ASSERT_TRUE(Finite(p)) << "frame " << frame;
      ASSERT_LE(glm::length(p), 30.0f) << "frame " << frame << ": off the yard";
    }
  }
}

}  // namespace
}  // namespace hearth
