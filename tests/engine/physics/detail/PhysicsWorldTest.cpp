// The Bullet world on its own: drag and force formulas, the mover's
// collide-and-slide, overlap rules and line tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/physics/detail/PhysicsWorld.h"

namespace hearth::detail {
namespace {

// Drives a PhysicsWorld directly, with no engine around it. The fixture's helpers add objects
// under fresh keys, and the tests then advance them in two separate ways: rigid bodies by Step at
// this fixed step of 0.02 s, movers by MoveMover with a displacement per call. Overlaps and line
// tests are queries on the poses the world holds at that moment, so a test moves something first
// and asks afterwards. Expected values are mostly worked out from the shapes' sizes and the
// distance travelled.
constexpr float kDt = 0.02f;

ShapeDef Box(glm::vec3 half) {
  return {.kind = ShapeKind::ShapeKind_Box, .halfExtents = half};
}
ShapeDef Capsule(float radius, float height) {
  return {.kind = ShapeKind::ShapeKind_Capsule, .radius = radius, .height = height};
}

// GoogleTest builds a new fixture for every test, so each one starts with its own world and with
// keys counting from 1.
struct WorldFixture : ::testing::Test {
  PhysicsWorld world;
  uint64_t nextKey = 1;

  // Key and owner get the same number: braced initialisers run left to right, so the key is read
  // before the owner's increment. After the call nextKey - 1 is the key just used, which the
  // overlap and ray tests rely on.
  WorldId AddStatic(glm::vec3 center, glm::vec3 half) {
    return world.Add({.kind = WorldObjectKind::WorldObjectKind_Static,
                      .shapes = {Box(half)},
                      .pose = {.position = center},
                      .key = nextKey,
                      .owner = nextKey++});
  }
  // Centre at -0.5 with half height 0.5 puts the floor's top at exactly y = 0, so resting heights
  // below are simply the shape's half height.
  WorldId AddFloor() { return AddStatic({0, -0.5f, 0}, {50, 0.5f, 50}); }
  WorldId AddTrigger(glm::vec3 center, glm::vec3 half, bool moving = false) {
    return world.Add({.kind = WorldObjectKind::WorldObjectKind_Trigger,
                      .shapes = {Box(half)},
                      .pose = {.position = center},
                      .key = nextKey,
                      .owner = nextKey++,
                      .moving = moving});
  }
  // A capsule 2 m high, 0.5 m radius, with its centre at `center`.
  WorldId AddMover(glm::vec3 center) {
    return world.Add({.kind = WorldObjectKind::WorldObjectKind_Mover,
                      .shapes = {Capsule(0.5f, 2.0f)},
                      .pose = {.position = center},
                      .key = nextKey,
                      .owner = nextKey++});
  }
  // Takes the definition by value and overwrites its kind, position, key and owner, so callers set
  // just the physical properties. Without shapes the body becomes a 1 m cube, whose centre rests
  // at y = 0.5 on the floor.
  WorldId AddBody(glm::vec3 center, ObjectDef def) {
    def.kind = WorldObjectKind::WorldObjectKind_Body;
    if (def.shapes.empty()) def.shapes = {Box({0.5f, 0.5f, 0.5f})};
    def.pose.position = center;
    def.key = nextKey;
    def.owner = nextKey++;
    return world.Add(def);
  }
  std::vector<OverlapPair> Overlaps() {
    std::vector<OverlapPair> out;
    world.CollectOverlaps(out);
    return out;
  }
};

// [SECTION] Rigid bodies

struct DragCase {
  float drag;
  float speed;
};

class DragFormula : public WorldFixture, public ::testing::WithParamInterface<DragCase> {};

// The expected speed is carried from step to step rather than computed once, so an error in a
// single step shows at that step. With drag 2 the divisor is 1 + 2 * 0.02 = 1.04, taking 5 m/s to
// about 4.81 after one step.
TEST_P(DragFormula, VelocityFollowsTheFormulaEveryStep) {
  const DragCase c = GetParam();
  WorldId body =
      AddBody({0, 10, 0}, {.drag = c.drag, .useGravity = false, .velocity = {c.speed, 0, 0}});
  float expected = c.speed;
  for (int step = 1; step <= 100; ++step) {
    world.Step(kDt);
    expected = expected / (1.0f + c.drag * kDt);
    // The tolerance grows with the starting speed: 12 m/s allows 0.0012.
    ASSERT_NEAR(world.GetVelocity(body).x, expected, 1e-4f * c.speed) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Drags, DragFormula,
                         ::testing::Values(DragCase{0.0f, 3.0f}, DragCase{0.05f, 10.0f},
                                           DragCase{2.0f, 5.0f}, DragCase{6.0f, 12.0f}));

TEST_F(WorldFixture, AddForceChangesVelocityOnceByForceTimesStepOverMass) {
  WorldId body = AddBody({0, 10, 0}, {.mass = 4.0f, .useGravity = false});
  world.AddForce(body, {800, 0, -250});
  world.Step(kDt);
  glm::vec3 v = world.GetVelocity(body);
  // 800 * 0.02 / 4 gives 4 m/s along x, and -250 gives -1.25 along z.
  EXPECT_NEAR(v.x, 800 * kDt / 4.0f, 1e-4f);
  EXPECT_NEAR(v.z, -250 * kDt / 4.0f, 1e-4f);
  // A force still acting in this second step would double the speed to 8 m/s.
  world.Step(kDt);
  EXPECT_NEAR(world.GetVelocity(body).x, 800 * kDt / 4.0f, 1e-4f)
      << "the force acts for one step only";
}

TEST_F(WorldFixture, GravityAcceleratesAFreeBodyAndMovesIt) {
  world.SetGravity({0, -10, 0});
  WorldId body = AddBody({0, 100, 0}, {});
  // Fifty steps make one second: speed -10 m/s and a fall of about 5 m, so the 96 m bound below
  // leaves about a metre to spare.
  for (int i = 0; i < 50; ++i) world.Step(kDt);
  EXPECT_NEAR(world.GetVelocity(body).y, -10.0f, 1e-3f);
  EXPECT_LT(world.GetPose(body).position.y, 96.0f);
}

TEST_F(WorldFixture, BodyComesToRestOnTheFloor) {
  AddFloor();
  WorldId body = AddBody({0, 3, 0}, {});
  for (int i = 0; i < 150; ++i) world.Step(kDt);
  EXPECT_NEAR(world.GetPose(body).position.y, 0.5f, 0.05f);
  EXPECT_NEAR(world.GetVelocity(body).y, 0.0f, 0.05f);
}

// More bodies touching at once than the world keeps contacts ready for: the
// ones past them are made as needed and every body still lands and rests.
TEST_F(WorldFixture, ManyBodiesAtRestOnTheFloorAndOnEachOther) {
  world.SetGravity({0, -10, 0});
  AddFloor();
  std::vector<WorldId> bottom, top;
  // 300 stacks of two in a grid of 30 by 10, spaced 2 m apart so that neighbouring 1 m cubes don't
  // touch. Stack 31 stands at x = -28, z = -8. Each cube starts with a 0.1 m gap beneath it and
  // has to settle.
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 at{-30.0f + 2.0f * static_cast<float>(i % 30), 0.6f,
                       -10.0f + 2.0f * static_cast<float>(i / 30)};
    bottom.push_back(AddBody(at, {}));
    top.push_back(AddBody(at + glm::vec3(0, 1.1f, 0), {}));
  }
  for (int i = 0; i < 150; ++i) world.Step(kDt);
  for (size_t i = 0; i < bottom.size(); ++i) {
    ASSERT_NEAR(world.GetPose(bottom[i]).position.y, 0.5f, 0.05f) << i;
    ASSERT_NEAR(world.GetPose(top[i]).position.y, 1.5f, 0.05f) << i;
  }
  // Taken away again, their contacts go with them; the world goes on.
  for (size_t i = 0; i < top.size(); i += 2) world.Remove(top[i]);
  for (int i = 0; i < 50; ++i) world.Step(kDt);
  // The loop above removed the even indices, so top[1] is the first one left and must still rest
  // on its lower cube.
  EXPECT_NEAR(world.GetPose(top[1]).position.y, 1.5f, 0.05f);
}

TEST_F(WorldFixture, KinematicBodyIgnoresGravityAndForcesAndFallsOnceReleased) {
  WorldId body = AddBody({0, 5, 0}, {.kinematic = true});
  // Given while the body is kinematic, this force must not be saved up either: released later, it
  // would push the body upwards against the last two checks.
  world.AddForce(body, {0, 1000, 0});
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_FLOAT_EQ(world.GetPose(body).position.y, 5.0f);
  world.SetKinematic(body, false);
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_LT(world.GetPose(body).position.y, 5.0f);
  EXPECT_LT(world.GetVelocity(body).y, -1.0f);
}

// A kinematic body's velocities come from its move between steps: what a
// body it pushes is given. Sliding ones and turning ones alike.
struct KinematicMove {
  const char* name;
  glm::quat from, to;
  glm::vec3 spin;  // the angular velocity the turn makes, rad/s
};

class KinematicVelocities : public WorldFixture,
                            public ::testing::WithParamInterface<KinematicMove> {};

TEST_P(KinematicVelocities, FollowTheMoveBetweenSteps) {
  const KinematicMove& m = GetParam();
  const glm::vec3 a(1.0f, 0.5f, -2.0f), b(1.13f, 0.5f, -1.91f);
  WorldId cart = AddBody(a, {.kinematic = true});
  world.SetPose(cart, {.position = a, .rotation = m.from});
  world.Step(kDt);
  world.SetPose(cart, {.position = b, .rotation = m.to});
  world.Step(kDt);
  // The slide is the move over the step, worked out exactly as the solver sees it.
  const glm::vec3 slide = (b - a) * (1.0f / kDt);
  EXPECT_EQ(world.GetVelocity(cart), slide);
  const glm::vec3 w = world.GetAngularVelocity(cart);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], m.spin[i], 1e-3f) << m.name << " axis " << i;
  // Standing still the next step: no velocity left.
  world.Step(kDt);
  EXPECT_EQ(world.GetVelocity(cart), glm::vec3(0.0f));
  EXPECT_LT(glm::length(world.GetAngularVelocity(cart)), 1e-3f);
}

const glm::quat kUnturned(1.0f, 0.0f, 0.0f, 0.0f);
const glm::quat kTurned = glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f));
INSTANTIATE_TEST_SUITE_P(
    Moves, KinematicVelocities,
    ::testing::Values(
        KinematicMove{"Slides", kUnturned, kUnturned, {0, 0, 0}},
        KinematicMove{"SlidesTurnedAside", kTurned, kTurned, {0, 0, 0}},
        KinematicMove{"StartsToTurn", kUnturned, glm::angleAxis(0.1f, glm::vec3(0, 1, 0)),
                      {0, 0.1f / kDt, 0}},
        KinematicMove{"TurnsBackStraight", glm::angleAxis(0.1f, glm::vec3(1, 0, 0)), kUnturned,
                      {-0.1f / kDt, 0, 0}}),
    [](const ::testing::TestParamInfo<KinematicMove>& info) { return info.param.name; });

TEST_F(WorldFixture, FrozenRotationKeepsABodyUprightWhenHitOffCentre) {
  AddFloor();
  // Both boxes are 1 m cubes and each ball lands 0.45 m off centre in x and z, just inside the 0.5
  // m edges, so the hit has leverage to tip the box. The free box shows that the impact is strong
  // enough to turn one.
  WorldId frozen = AddBody({0, 0.5f, 0}, {.freezeRotation = true});
  WorldId free = AddBody({5, 0.5f, 0}, {});
  // Two balls dropped on the corners of the boxes.
  for (float x : {0.45f, 5.45f})
    AddBody({x, 3, 0.45f},
            {.shapes = {{.kind = ShapeKind::ShapeKind_Sphere, .radius = 0.2f}}, .mass = 20.0f});
  for (int i = 0; i < 100; ++i) world.Step(kDt);
  // The quaternion's w is the cosine of half the turn, so 1 means upright. The absolute value is
  // needed because q and -q are the same rotation.
  EXPECT_NEAR(std::abs(world.GetPose(frozen).rotation.w), 1.0f, 1e-4f);
  // Below 0.9999 means turned by more than about 1.6 degrees.
  EXPECT_LT(std::abs(world.GetPose(free).rotation.w), 0.9999f);
}

// [SECTION] Mover

TEST_F(WorldFixture, MoverFallsLandsOnTheFloorAndReportsGround) {
  AddFloor();
  WorldId mover = AddMover({0, 3, 0});
  MoverSettings s;
  float vy = 0.0f;
  MoveResult r;
  for (int frame = 0; frame < 120; ++frame) {
    // MoveMover takes a distance, so the caller does the integration: gravity of 20 m/s² at 60
    // frames a second adds to the speed, and the speed over 60 is this frame's move.
    vy -= 20.0f / 60.0f;
    r = world.MoveMover(mover, {0, vy / 60.0f, 0}, s);
    // Each result feeds the next call, as the mover is told through its settings whether it stood
    // on ground before.
    s.wasGrounded = (r.flags & MoverFlags_Below) != 0;
    if (s.wasGrounded) vy = 0.0f;
  }
  EXPECT_TRUE(r.flags & MoverFlags_Below);
  // The capsule's centre is 1 m above its lowest point, and the skin width stays as a gap to the
  // floor.
  EXPECT_NEAR(r.position.y, 1.0f + s.skinWidth, 0.01f);
  EXPECT_NEAR(world.GetPose(mover).position.y, r.position.y, 1e-5f);
}

TEST_F(WorldFixture, MoverStaysGroundedStandingStill) {
  AddFloor();
  // 1.02 leaves 2 cm between the capsule and the floor. One frame's fall of 20 / 3600 is about 5.6
  // mm, less than that gap, yet ground must be reported from the first frame on.
  WorldId mover = AddMover({0, 1.02f, 0});
  for (int frame = 0; frame < 30; ++frame) {
    MoveResult r = world.MoveMover(mover, {0, -20.0f / 3600.0f, 0}, {.wasGrounded = true});
    ASSERT_TRUE(r.flags & MoverFlags_Below) << "frame " << frame;
  }
}

TEST_F(WorldFixture, MoverIsStoppedByAWallAndSlidesAlongIt) {
  AddFloor();
  AddStatic({0, 1.5f, 3.0f}, {10, 1.5f, 0.5f});  // wall face at z = 2.5
  WorldId mover = AddMover({0, 1.02f, 0});
  MoveResult r;
  // Diagonally into the wall: forward is blocked, sideways goes on.
  for (int frame = 0; frame < 60; ++frame)
    r = world.MoveMover(mover, {0.05f, -0.005f, 0.1f}, {.wasGrounded = true});
  // The wall's face at 2.5 less the 0.5 m radius stops the centre at z = 2, less a small gap.
  EXPECT_NEAR(r.position.z, 2.0f - 0.02f, 0.02f);
  // Unhindered, 60 frames of 0.05 would give 3 m sideways; the slide may lose a little of that but
  // must not stick.
  EXPECT_GT(r.position.x, 2.5f);
  EXPECT_TRUE(r.flags & MoverFlags_Sides);
  EXPECT_TRUE(r.flags & MoverFlags_Below);
}

struct StepCase {
  float height;
  bool climbs;
};
class MoverSteps : public WorldFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MoverSteps, ClimbsOnlyStepsUpToTheOffset) {
  AddFloor();
  const StepCase c = GetParam();
  // Half the height as both centre and half extent sets the step's base on the floor and its top
  // at c.height.
  AddStatic({0, c.height / 2, 3.0f}, {5, c.height / 2, 1.0f});  // from z = 2 to 4
  WorldId mover = AddMover({0, 1.02f, 0});
  MoverSettings s{.stepOffset = 0.3f};
  MoveResult r;
  // Forty frames of 0.1 would carry an unblocked mover to z = 4, the step's far end. A blocked one
  // stops near z = 1.5, its radius short of the step's face at z = 2.
  for (int frame = 0; frame < 40; ++frame) {
    r = world.MoveMover(mover, {0, -0.01f, 0.1f}, s);
    s.wasGrounded = (r.flags & MoverFlags_Below) != 0;
  }
  if (c.climbs) {
    EXPECT_GT(r.position.z, 2.5f);
    // Standing on the step, the centre is 1 m above its top: about 1.25 for the 0.25 m step.
    EXPECT_NEAR(r.position.y, c.height + 1.0f, 0.05f);
  } else {
    EXPECT_LT(r.position.z, 1.6f);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, MoverSteps,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true},
                                           StepCase{0.5f, false}, StepCase{1.0f, false}));

struct SlopeCase {
  float degrees;
  bool climbs;
};
class MoverSlopes : public WorldFixture, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(MoverSlopes, WalksUpGentleSlopesAndNotSteepOnes) {
  AddFloor();
  const SlopeCase c = GetParam();
  // A long ramp rising along +z from z = 2.
  float a = glm::radians(c.degrees);
  // The negative angle about x turns +z upwards, so the ramp climbs in the direction of walking.
  glm::quat tilt = glm::angleAxis(-a, glm::vec3(1, 0, 0));
  glm::vec3 half{5, 0.5f, 10};
  // Places the ramp by the near edge of its top face: that edge is at (0, 0.5, -10) in the box's
  // own axes, which cancels the offset here and lands on (0, 0, 2). The ramp therefore meets the
  // floor without a lip that would count as a step.
  glm::vec3 center = glm::vec3(0, 0, 2) + tilt * glm::vec3(0, -0.5f, 10);
  world.Add({.shapes = {Box(half)},
             .pose = {.position = center, .rotation = tilt},
             .key = 99,
             .owner = 99});
  WorldId mover = AddMover({0, 1.02f, 0});
  MoverSettings s{.slopeLimit = 45.0f, .wasGrounded = true};
  MoveResult r;
  // Eighty frames of 0.1 make 8 m, about 6 of them on the ramp. At 20 degrees that lifts the
  // centre by roughly 2 m from its standing height of 1, clear of the 2.0 bound; a refused slope
  // must keep it below 1.5.
  for (int frame = 0; frame < 80; ++frame) {
    r = world.MoveMover(mover, {0, -0.01f, 0.1f}, s);
    s.wasGrounded = (r.flags & MoverFlags_Below) != 0;
  }
  if (c.climbs)
    EXPECT_GT(r.position.y, 2.0f);
  else
    EXPECT_LT(r.position.y, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, MoverSlopes,
                         ::testing::Values(SlopeCase{20.0f, true}, SlopeCase{35.0f, true},
                                           SlopeCase{60.0f, false}));

TEST_F(WorldFixture, MoverHitsItsHeadOnACeiling) {
  AddFloor();
  AddStatic({0, 3.5f, 0}, {5, 0.5f, 5});  // ceiling underside at y = 3
  WorldId mover = AddMover({0, 1.02f, 0});
  // One call asks for 2 m with less than 1 m of headroom, so the move has to be cut short at the
  // ceiling: the centre ends 1 m below the underside, near y = 2.
  MoveResult r = world.MoveMover(mover, {0, 2.0f, 0}, {});
  EXPECT_TRUE(r.flags & MoverFlags_Above);
  EXPECT_NEAR(r.position.y, 2.0f - 0.02f, 0.02f);
}

TEST_F(WorldFixture, MoverIsPushedOutOfASolidItStartsIn) {
  AddFloor();
  WorldId mover = AddMover({0, 0.8f, 0});  // 0.2 m into the floor
  // A single call must lift the mover the whole 0.2 m, although the requested move points down.
  MoveResult r = world.MoveMover(mover, {0, -0.01f, 0}, {});
  EXPECT_GT(r.position.y, 0.98f);
  EXPECT_TRUE(r.flags & MoverFlags_Below);
}

TEST_F(WorldFixture, MoverWalksThroughTriggerVolumes) {
  AddFloor();
  AddTrigger({0, 1, 3}, {5, 1, 0.5f});
  WorldId mover = AddMover({0, 1.02f, 0});
  MoveResult r;
  for (int frame = 0; frame < 60; ++frame)
    r = world.MoveMover(mover, {0, -0.005f, 0.1f}, {.wasGrounded = true});
  // Sixty moves of 0.1 arrive at z = 6 in full, so the volume between z = 2.5 and 3.5 neither
  // stopped nor slowed it.
  EXPECT_NEAR(r.position.z, 6.0f, 1e-3f);
}

// [SECTION] Overlaps

TEST_F(WorldFixture, TriggerOverlapsNeedAMovingSide) {
  AddTrigger({0, 1, 0}, {2, 1, 2});
  uint64_t zoneKey = nextKey - 1;
  AddStatic({0, 1, 0}, {0.5f, 0.5f, 0.5f});   // a plain collider inside: never reported
  AddTrigger({1, 1, 0}, {0.6f, 0.5f, 0.5f});  // a plain trigger over the zone and the mover
  uint64_t smallZoneKey = nextKey - 1;
  AddMover({0, 1, 0});
  uint64_t moverKey = nextKey - 1;
  AddBody({-1.5f, 1, 0}, {.kinematic = true});
  uint64_t bodyKey = nextKey - 1;
  // The two plain triggers overlap but make no pair, and neither do the mover and the plain
  // collider. The small zone starts at x = 0.4, inside the mover's reach of 0.5 but away from the
  // body, which ends at x = -1. The comparison is exact, order included.
  std::vector<OverlapPair> expected{
      {zoneKey, moverKey}, {zoneKey, bodyKey}, {smallZoneKey, moverKey}};
  EXPECT_EQ(Overlaps(), expected);
}

TEST_F(WorldFixture, TriggerCarriedByAMoverMeetsPlainColliders) {
  AddStatic({0, 1, 0}, {0.5f, 0.5f, 0.5f});
  uint64_t wallKey = nextKey - 1;
  // Set as moving, this trigger does pair with a plain collider, unlike the fixed zone in the test
  // above.
  WorldId carried = world.Add({.kind = WorldObjectKind::WorldObjectKind_Trigger,
                               .shapes = {Box({1, 1, 1})},
                               .pose = {.position = {0.5f, 1, 0}},
                               .key = 50,
                               .owner = 60,
                               .moving = true});
  // The trigger comes first in the pair even though its key, 50, is the larger one.
  EXPECT_EQ(Overlaps(), (std::vector<OverlapPair>{{50, wallKey}}));
  world.SetPose(carried, {.position = {10, 1, 0}});
  EXPECT_TRUE(Overlaps().empty());
}

TEST_F(WorldFixture, OneOwnerNeverOverlapsItself) {
  world.Add({.kind = WorldObjectKind::WorldObjectKind_Mover,
             .shapes = {Capsule(0.5f, 2.0f)},
             .pose = {.position = {0, 1, 0}},
             .key = 1,
             .owner = 7});
  // Everything else here calls for a pair: the shapes overlap, the keys differ and both sides
  // move. The shared owner, 7, is what rules it out.
  world.Add({.kind = WorldObjectKind::WorldObjectKind_Trigger,
             .shapes = {Box({1, 1, 1})},
             .pose = {.position = {0, 1, 0}},
             .key = 2,
             .owner = 7,
             .moving = true});
  EXPECT_TRUE(Overlaps().empty());
}

TEST_F(WorldFixture, OverlapEndsWhenTheMoverLeavesAndWhenTheTriggerIsRemoved) {
  AddFloor();
  WorldId zone = AddTrigger({0, 1, 5}, {1, 1, 1});
  WorldId mover = AddMover({0, 1.02f, 0});
  std::vector<size_t> counts;
  for (int frame = 0; frame < 100; ++frame) {
    world.MoveMover(mover, {0, -0.005f, 0.1f}, {.wasGrounded = true});
    // Counted after the move, so index i holds the state after i + 1 moves: the 35th move brings z
    // to 3.5, where the 0.5 m radius reaches the box at 4, and is stored at index 34.
    counts.push_back(Overlaps().size());
  }
  // Capsule (radius 0.5) from z = 0 at 0.1 per frame meets the box (z 4..6) after 35 frames, leaves
  // after 65.
  size_t first = std::find(counts.begin(), counts.end(), 1u) - counts.begin();
  // Searching on from the first overlap skips the zeros recorded before the mover arrived.
  size_t last = std::find(counts.begin() + first, counts.end(), 0u) - counts.begin();
  EXPECT_NEAR(static_cast<int>(first), 34, 1);
  EXPECT_NEAR(static_cast<int>(last), 65, 1);
  // Setting the pose straight into the zone must count as an overlap without any MoveMover call.
  world.SetPose(mover, {.position = {0, 1.02f, 5}});
  EXPECT_EQ(Overlaps().size(), 1u);
  world.Remove(zone);
  EXPECT_TRUE(Overlaps().empty());
}

// The trigger pairs follow the broadphase as objects go, come back where
// others stand, change group (out of the broadphase and in again) and move
// away and back; none is kept for an object that is gone.
TEST_F(WorldFixture, TriggerOverlapsFollowObjectsRemovedAddedAgainAndRegrouped) {
  const uint64_t zone0 = nextKey;
  std::vector<WorldId> zones;
  for (int i = 0; i < 3; ++i) zones.push_back(AddTrigger({3.0f * i, 1, 0}, {1, 1, 1}));
  const uint64_t bodyKey = nextKey;
  WorldId body = AddBody({0, 1, 0}, {.kinematic = true});
  const uint64_t moverKey = nextKey;
  WorldId mover = AddMover({3, 1, 0});
  using Pairs = std::vector<OverlapPair>;
  EXPECT_EQ(Overlaps(), (Pairs{{zone0, bodyKey}, {zone0 + 1, moverKey}}));
  world.SetKinematic(body, false);
  EXPECT_EQ(Overlaps(), (Pairs{{zone0, bodyKey}, {zone0 + 1, moverKey}}));
  world.SetKinematic(body, true);
  world.Remove(zones[1]);
  EXPECT_EQ(Overlaps(), (Pairs{{zone0, bodyKey}}));
  const uint64_t again = nextKey;
  zones[1] = AddTrigger({3, 1, 0}, {1, 1, 1});
  EXPECT_EQ(Overlaps(), (Pairs{{zone0, bodyKey}, {again, moverKey}}));
  world.SetPose(body, {.position = {50, 1, 0}});
  EXPECT_EQ(Overlaps(), (Pairs{{again, moverKey}}));
  world.SetPose(body, {.position = {6, 1, 0}});
  EXPECT_EQ(Overlaps(), (Pairs{{zone0 + 2, bodyKey}, {again, moverKey}}));
  world.Remove(mover);
  EXPECT_EQ(Overlaps(), (Pairs{{zone0 + 2, bodyKey}}));
  for (WorldId z : zones) world.Remove(z);
  EXPECT_TRUE(Overlaps().empty());
  const uint64_t last = nextKey;
  AddTrigger({6, 1, 0}, {1, 1, 1});
  EXPECT_EQ(Overlaps(), (Pairs{{last, bodyKey}}));
  EXPECT_EQ(world.GetObjectCount(), 2u);
}

TEST_F(WorldFixture, FallingBodyEntersATriggerBelow) {
  AddTrigger({0, 0, 0}, {2, 0.5f, 2});
  AddBody({0, 3, 0}, {.shapes = {{.kind = ShapeKind::ShapeKind_Sphere, .radius = 0.25f}}});
  int firstStep = -1;
  for (int step = 0; step < 100 && firstStep < 0; ++step) {
    world.Step(kDt);
    if (!Overlaps().empty()) firstStep = step;
  }
  // The ball's underside starts 2.25 m above the zone's top, so a report within the first 0.2 s
  // would be too early. If no overlap came at all, firstStep is still -1 and fails here too.
  EXPECT_GT(firstStep, 10);
}

// Things moving past volumes are reported in them exactly for the steps
// their shapes share interior, whether they move little a step (staying in
// their place in the broadphase, which reaches ahead of them, so volumes
// they are about to reach are already paired with them) or far (leaving it
// every step): a volume that is only near is never reported, and one that
// is reached is reported at that step.
struct PassCase {
  const char* name;
  bool kinematic;  // a cart set along by pose, else a ball rolling on its own
  float speed;     // metres a second
};

class PassingVolumes : public WorldFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassingVolumes, ReportsEachVolumeForTheStepsItIsInside) {
  const PassCase c = GetParam();
  constexpr float kRadius = 0.25f, kHalf = 0.5f;
  // Volumes 1 m wide along x, with gaps of 0.4 to 1.6 m between them.
  std::vector<std::pair<float, uint64_t>> volumes;  // centre x, key
  float x = 1.0f;
  for (int i = 0; i < 8; ++i) {
    uint64_t key = nextKey;
    AddTrigger({x, 0, 0}, {kHalf, kHalf, kHalf});
    volumes.push_back({x, key});
    x += 2.0f * kHalf + 0.4f + 0.4f * static_cast<float>(i % 4);
  }
  ObjectDef def{.shapes = {{.kind = ShapeKind::ShapeKind_Sphere, .radius = kRadius}},
                .kinematic = c.kinematic,
                .useGravity = false,
                .velocity = {c.speed, 0, 0}};
  const uint64_t ballKey = nextKey;
  WorldId ball = AddBody({-1.0f, 0, 0}, def);
  float at = -1.0f;
  int reported = 0, near = 0;
  for (int step = 0; at < x + 1.0f; ++step) {
    if (c.kinematic) {
      at += c.speed * kDt;
      world.SetPose(ball, {.position = {at, 0, 0}});
    }
    world.Step(kDt);
    if (!c.kinematic) at = world.GetPose(ball).position.x;
    // On the volumes' middle line the ball shares a volume's interior when
    // its centre is less than its radius from the volume's face.
    std::vector<OverlapPair> expected;
    bool touching = false;
    for (const auto& [centre, key] : volumes) {
      float gap = std::abs(at - centre) - kHalf;
      if (std::abs(gap - kRadius) <= 1e-3f)
        touching = true;  // just touching: either answer is right
      else if (gap < kRadius)
        expected.push_back({key, ballKey});
      else if (gap < 3.0f * kRadius)
        ++near;
    }
    if (touching) continue;
    std::vector<OverlapPair> got = Overlaps();
    EXPECT_EQ(got, expected) << c.name << " at x " << at << ", step " << step;
    reported += static_cast<int>(got.size());
  }
  EXPECT_GT(reported, 0) << c.name;
  EXPECT_GT(near, 0) << c.name;  // the steps where a volume is only near were seen
}

INSTANTIATE_TEST_SUITE_P(
    SlowAndFast, PassingVolumes,
    ::testing::Values(PassCase{"slow ball", false, 0.5f}, PassCase{"fast ball", false, 12.0f},
                      PassCase{"slow cart", true, 0.5f}, PassCase{"fast cart", true, 12.0f}),
    [](const auto& info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

// [SECTION] Line tests

TEST_F(WorldFixture, RayHitsTheNearestSolidAndSkipsTriggers) {
  AddTrigger({0, 1, 2}, {2, 2, 0.5f});
  AddStatic({0, 1, 8}, {2, 2, 0.5f});
  uint64_t farKey = nextKey - 1;
  // Added after the far wall, so the order of adding cannot pass for nearness.
  AddStatic({0, 1, 5}, {2, 2, 0.5f});
  uint64_t nearKey = nextKey - 1;
  std::optional<RayHit> hit = world.RayTest({0, 1, 0}, {0, 1, 20});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->key, nearKey);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  // The normal points back towards the start of the ray.
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  // Distance is in metres from the start, not a fraction of the 20 m ray, which would be 0.225.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  // Short of the first wall: nothing.
  EXPECT_FALSE(world.RayTest({0, 1, 0}, {0, 1, 4}));
  // From behind the first wall, the far one.
  hit = world.RayTest({0, 1, 6}, {0, 1, 20});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->key, farKey);
}

TEST_F(WorldFixture, RayHitsMoversAndBodies) {
  AddMover({0, 1, 5});
  uint64_t moverKey = nextKey - 1;
  std::optional<RayHit> hit = world.RayTest({0, 1, 0}, {0, 1, 10});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->key, moverKey);
  // The capsule's centre at z = 5 less its 0.5 m radius.
  EXPECT_NEAR(hit->point.z, 4.5f, 5e-3f);
}

}  // namespace
}  // namespace hearth::detail
