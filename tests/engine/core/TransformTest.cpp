/*
 * Checks the angle and axis conventions of transforms by where the forward axis and the position
 * end up, and the bounds and replay of the seeded random source. The angle cases need no engine.
 * The movement test takes one child object through a chain of moves that build on each other, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST(Transform, EulerAnglesAreRollThenPitchThenHeading) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},  // heading turns z toward x
      {{90, 0, 0}, {0, -1, 0}},                            // pitching down looks down
      {{0, 0, 90}, {0, 0, 1}},                             // roll keeps forward
      {{90, 90, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    glm::quat q = Transform::QuatFromEuler(c.euler);
    ExpectNear(q * glm::vec3(0, 0, 1), c.forward, "forward");
    // At a pitch of 90, heading and roll turn about the same line, so the angles may come back
    // different; only the direction they give is compared.
    glm::vec3 back = Transform::EulerFromQuat(q);
    ExpectNear(Transform::QuatFromEuler(back) * glm::vec3(0, 0, 1), c.forward, "round trip");
  }
  glm::vec3 e = Transform::EulerFromQuat(Transform::QuatFromEuler({10, -30, 0}));
  ExpectNear(e, {10, 330, 0}, "angles come back in [0, 360)");
}

TEST(Transform, MovesInOwnAxesLooksAtAndTurnsAroundAPoint) {
  test::TestEngine engine({.systems = false});
  GameObject& parent = engine->CreateObject("Parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  GameObject& child = engine->CreateObject("Child", &parent);
  Transform& t = child.GetTransform();
  // The parent's heading of 90 turns local z into world x, which gives 10 + 2 = 12.
  t.SetLocalPosition({0, 0, 2});
  ExpectNear(t.GetPosition(), {12, 0, 0}, "child world position");
  t.Translate({0, 0, 1});
  ExpectNear(t.GetPosition(), {13, 0, 0}, "translate in own axes");
  t.Translate({0, 0, 1}, Space::Space_World);
  ExpectNear(t.GetPosition(), {13, 0, 1}, "translate in world axes");
  t.LookAt({13, 0, 11});
  ExpectNear(t.Forward(), {0, 0, 1}, "look at");
  t.SetPosition({1, 0, 0});
  // A quarter turn about y takes x to -z and z to x, so both the place and the heading change.
  t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  ExpectNear(t.GetPosition(), {0, 0, -1}, "turn around a point");
  ExpectNear(t.Forward(), {1, 0, 0}, "turning around a point turns the object too");
}

TEST(Random, RangeIncludesTheLowerBoundAndExcludesTheUpperOne) {
  RandomSource a(42), b(42);
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 3000; ++i) {
    int v = a.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[static_cast<size_t>(v)];
    EXPECT_EQ(v, b.Range(0, 3)) << "the same seed replays";
  }
  // An even spread is about 1000 of the 3000 draws each; the fixed seed gives the same counts on
  // every run.
  for (int n : seen) EXPECT_GT(n, 800);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(-3, -2), -3);
}

}  // namespace
}  // namespace hearth
