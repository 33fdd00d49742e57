// Root motion of a character with a mover goes through the mover: a wall
// stops the walk and a ledge lets it fall. Without a mover root motion moves
// the object straight.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

constexpr const char* kCourse = R"(
name: Course
objects:
  - name: Floor
    position: [0, -0.5, 0]
    components: [{BoxCollider: {size: [60, 1, 60]}}]
  - name: Wall
    position: [0, 1.5, 3]
    components: [{BoxCollider: {size: [4, 3, 0.2]}}]
  - name: Platform
    position: [-10, 0.5, 0]
    components: [{BoxCollider: {size: [4, 1, 4]}}]
  - name: Walker
    components:
      - CharacterController: {height: 1.7, radius: 0.3, center: [0, 0.85, 0], stepOffset: 0.3}
      - Animator: {states: [{name: Walk, rootMotionSpeed: 1.5}], applyRootMotion: true}
)";

struct Course {
  const char* name;
  glm::vec3 start;
  bool mover;
  float z;  // where it ends, along its way (+z)
  float y;
};

class RootMotion : public ::testing::TestWithParam<Course> {};

TEST_P(RootMotion, GoesThroughTheMover) {
  const Course& c = GetParam();
  TempDir dir;
  TestEngine engine;
  ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "course.yaml", kCourse)));
  GameObject& walker = *engine->Find("/Walker");
  walker.GetTransform().SetPosition(c.start);
  if (!c.mover) walker.GetComponent<CharacterController>()->SetEnabled(false);
  engine.Seconds(4.0);  // 6 m of walk
  glm::vec3 at = walker.GetTransform().GetPosition();
  EXPECT_NEAR(at.z, c.z, 0.15f);
  EXPECT_NEAR(at.y, c.y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, RootMotion,
    ::testing::Values(Course{"StoppedByAWall", {0, 0, 0}, true, 3.0f - 0.1f - 0.3f, 0.0f},
                      Course{"OffALedge", {-10, 1, 0}, true, 6.0f, 0.0f},
                      Course{"WithoutAMoverStraightThrough", {0, 0, 0}, false, 6.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hearth
