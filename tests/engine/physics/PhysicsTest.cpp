// Physics through the frame loop: trigger contact rules, the character mover,
// rigid bodies and line tests. Frames of 0.02 s run exactly one physics step.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Also the time step in the expected velocities further down, so it has to equal the engine's
// physics step; otherwise those formulas drift from the simulation.
constexpr float kStep = 0.02f;

// Records every trigger report it receives, with the physics step it came in.
class ContactProbe : public Component {
 public:
  // Keeps the other object's name as a copy, not a pointer, so a report can still be read after
  // that object is destroyed.
  struct Report {
    std::string phase;
    std::string other;
    int step;
  };
  // Shared by all probes and raised by StepCounter. Being static it outlives a test, so SetUp sets
  // it back to zero.
  static inline int step = 0;
  // Every report any probe heard, by the name of the probe's object: it
  // outlives probes on destroyed objects.
  static inline std::vector<std::pair<std::string, Report>> heard;
  std::vector<Report> reports;

  void FixedUpdate() override {}
  void OnTriggerEnter(GameObject& other) override { Hear("enter", other); }
  void OnTriggerStay(GameObject& other) override { Hear("stay", other); }
  void OnTriggerExit(GameObject& other) override { Hear("exit", other); }
  // Files the report twice: in the probe's own list, and under its object's name in the shared
  // one, which tests use when the probe itself may be gone.
  void Hear(const char* phase, GameObject& other) {
    reports.push_back({phase, other.GetName(), step});
    heard.push_back({GetGameObject().GetName(), reports.back()});
  }
  int Count(const std::string& phase) const {
    int n = 0;
    for (const Report& r : reports) n += r.phase == phase;
    return n;
  }
  static int Heard(const std::string& by, const std::string& phase) {
    int n = 0;
    for (const auto& [who, r] : heard) n += who == by && r.phase == phase;
    return n;
  }
};

// Counts physics steps for the probes (runs before the simulation in each step).
class StepCounter : public Component {
 public:
  void FixedUpdate() override { ++ContactProbe::step; }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  // The static counter and log would carry over from the test before, so they are cleared first.
  // The Steps object then raises the counter in each physics step.
  void SetUp() override {
    Registry::Get().Register<ContactProbe>("ContactProbe");
    Registry::Get().Register<StepCounter>("StepCounter");
    ContactProbe::step = 0;
    ContactProbe::heard.clear();
    engine->CreateObject("Steps").AddComponent<StepCounter>();
  }

  // The position is the box's centre: a floor 1 m thick placed at y -0.5 has its top at y 0. The
  // engine owns the object; callers hold a reference.
  GameObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                  bool trigger = false) {
    GameObject& o = engine->CreateObject(name);
    o.GetTransform().SetPosition(position);
    auto* box = o.AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
  }
  // A zone 4 m wide around (0, 1, 0) with a probe.
  ContactProbe& Zone() {
    GameObject& zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, true);
    return *zone.AddComponent<ContactProbe>();
  }
  // A walker (character mover) standing far from the zone, with a probe.
  GameObject& Walker() {
    GameObject& o = engine->CreateObject("Walker");
    o.GetTransform().SetPosition({10, 0, 0});
    o.AddComponent<CharacterController>();
    o.AddComponent<ContactProbe>();
    return o;
  }
  // Runs n frames of one physics step each, so a count of steps here is also a count of trigger
  // rounds.
  void Step(int n = 1) { engine.Frames(n, kStep); }

  test::TestEngine engine;
};

// [SECTION] Contacts

TEST_F(PhysicsFixture, EnterOnFirstOverlapStayEveryStepExitOnSeparation) {
  ContactProbe& zone = Zone();
  GameObject& walker = Walker();
  Step(3);
  EXPECT_TRUE(zone.reports.empty());
  walker.GetTransform().SetPosition({0, 0, 0});
  // The counter goes up before the simulation within a step, so reports of the coming step carry
  // the present value plus one.
  int inStep = ContactProbe::step + 1;
  Step(4);
  walker.GetTransform().SetPosition({10, 0, 0});
  Step(2);
  // Four steps inside give one enter and three stays, and the first step outside gives the exit.
  // The second step outside must add nothing, which makes five.
  ASSERT_EQ(zone.reports.size(), 5u);
  EXPECT_EQ(zone.reports[0].phase, "enter");
  EXPECT_EQ(zone.reports[0].step, inStep);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(zone.reports[i].phase, "stay");
    EXPECT_EQ(zone.reports[i].step, inStep + i);
  }
  EXPECT_EQ(zone.reports[4].phase, "exit");
  EXPECT_EQ(zone.reports[4].step, inStep + 4);
  EXPECT_EQ(zone.reports[0].other, "Walker");
  // The walker hears the same, told of the zone.
  auto& heard = walker.GetComponent<ContactProbe>()->reports;
  ASSERT_EQ(heard.size(), 5u);
  EXPECT_EQ(heard.front().other, "Zone");
  EXPECT_TRUE(engine.HasLine("trigger_enter", "\"a\":\"/Zone\",\"b\":\"/Walker\""));
  EXPECT_TRUE(engine.HasLine("trigger_exit", "/Walker"));
}

// A volume keeps what it was tested with while it stands still: a script
// that moves or turns it, with the walker standing still, is followed at
// the next step (an 8 m long zone, the walker 3 m along it).
TEST_F(PhysicsFixture, AStillZoneMovedOrTurnedByAScriptReportsWhereItNowStands) {
  GameObject& zone = Box("Zone", {0, 1, 0}, {8, 2, 1}, true);
  ContactProbe& probe = *zone.AddComponent<ContactProbe>();
  GameObject& walker = Walker();
  walker.GetTransform().SetPosition({3, 0, 0});
  Step(2);
  struct Move {
    glm::vec3 position, euler;
    const char* phase;  // the report at the step after the move (stay or a change)
  };
  // The zone reaches 4 m along its length but 0.5 m across. Turned by 45 degrees it has the walker
  // about 2.1 m off its axis, out of reach, while its upright bounds still extend to about 3.2 m.
  // The moves build on each other: each phase assumes the state the one before left.
  const Move moves[] = {
      {{0, 1, 0}, {0, 45, 0}, "exit"},   // turned aside: its bounds still hold the walker
      {{0, 1, 0}, {0, 0, 0}, "enter"},   // turned back
      {{0, 1, 0}, {0, 90, 0}, "exit"},   // turned across
      {{0, 1, 0}, {0, 0, 0}, "enter"},   // turned back
      {{0, 1, 0}, {0, 180, 0}, "stay"},  // turned end for end: the same place
      {{0, 1, 20}, {0, 0, 0}, "exit"},   // carried away
      {{6, 1, 0}, {0, 0, 0}, "enter"},   // brought back from the other side
  };
  ASSERT_EQ(probe.Count("enter"), 1);
  for (size_t i = 0; i < std::size(moves); ++i) {
    zone.GetTransform().SetPosition(moves[i].position);
    zone.GetTransform().SetEulerAngles(moves[i].euler);
    const size_t before = probe.reports.size();
    Step(1);
    // Exactly one report per move: a step gives an enter, a stay or an exit for the pair, never
    // two of them.
    ASSERT_EQ(probe.reports.size(), before + 1) << "move " << i;
    EXPECT_EQ(probe.reports.back().phase, moves[i].phase) << "move " << i;
    EXPECT_EQ(probe.reports.back().step, ContactProbe::step) << "move " << i;
  }
}

TEST_F(PhysicsFixture, NoStepsNoReportsAtTimeScaleZero) {
  ContactProbe& zone = Zone();
  GameObject& walker = Walker();
  walker.GetTransform().SetPosition({0, 0, 0});
  // With time stopped the frames still run but no physics step does, so the overlap goes unnoticed
  // until time moves again; then it comes as an ordinary enter.
  engine->SetTimeScale(0.0f);
  Step(10);
  EXPECT_TRUE(zone.reports.empty());
  engine->SetTimeScale(1.0f);
  Step(1);
  EXPECT_EQ(zone.Count("enter"), 1);
}

// One way for a contact to end without the two sides moving apart. Plain function pointers are
// enough, as the lambdas below capture nothing.
struct SilentEnd {
  const char* name;
  void (*end)(GameObject& zone, GameObject& walker);
  void (*restore)(GameObject& zone, GameObject& walker);  // nullptr: cannot come back
};

class ContactsEndSilently : public PhysicsFixture,
                            public ::testing::WithParamInterface<SilentEnd> {};

TEST_P(ContactsEndSilently, NoExitAndANewEnterOnReturn) {
  const SilentEnd& c = GetParam();
  ContactProbe& zone = Zone();
  GameObject& walker = Walker();
  walker.GetTransform().SetPosition({0, 0, 0});
  // Gives one enter and one stay. That single stay is what the loop below still expects to find
  // after five more steps.
  Step(2);
  ASSERT_EQ(zone.Count("enter"), 1);
  c.end(zone.GetGameObject(), walker);
  Step(5);
  for (const char* side : {"Zone", "Walker"}) {
    // Asks the shared log by name rather than the probes, since in two of the cases one of them
    // has been destroyed with its object.
    EXPECT_EQ(ContactProbe::Heard(side, "exit"), 0) << side;
    EXPECT_EQ(ContactProbe::Heard(side, "stay"), 1) << side << ": no stay while the contact is off";
  }
  EXPECT_EQ(engine.Lines("trigger_exit").size(), 0u);
  // Has to come before the lines that use zone again: in ZoneDestroyed that reference no longer
  // leads to a living probe.
  if (!c.restore) return;
  c.restore(zone.GetGameObject(), walker);
  Step(1);
  EXPECT_EQ(zone.Count("enter"), 2);
  EXPECT_EQ(zone.reports.back().phase, "enter");
}

// Covers both sides of the contact, by component, by object and by destruction. The names become
// part of the test names, so they may hold letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, ContactsEndSilently,
    ::testing::Values(
        SilentEnd{"ZoneColliderOff",
                  [](GameObject& z, GameObject&) { z.GetComponent<Collider>()->SetEnabled(false); },
                  [](GameObject& z, GameObject&) { z.GetComponent<Collider>()->SetEnabled(true); }},
        SilentEnd{"MoverOff",
                  [](GameObject&, GameObject& w) {
                    w.GetComponent<CharacterController>()->SetEnabled(false);
                  },
                  [](GameObject&, GameObject& w) {
                    w.GetComponent<CharacterController>()->SetEnabled(true);
                  }},
        SilentEnd{"ZoneInactive", [](GameObject& z, GameObject&) { z.SetActive(false); },
                  [](GameObject& z, GameObject&) { z.SetActive(true); }},
        SilentEnd{"WalkerInactive", [](GameObject&, GameObject& w) { w.SetActive(false); },
                  [](GameObject&, GameObject& w) { w.SetActive(true); }},
        SilentEnd{"WalkerDestroyed", [](GameObject&, GameObject& w) { Destroy(w); }, nullptr},
        SilentEnd{"ZoneDestroyed", [](GameObject& z, GameObject&) { Destroy(z); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, OffAndOnInOneFrameStillGivesANewEnter) {
  ContactProbe& zone = Zone();
  GameObject& walker = Walker();
  walker.GetTransform().SetPosition({0, 0, 0});
  Step(2);
  Collider* volume = zone.GetGameObject().GetComponent<Collider>();
  // No step runs between the two calls, so the simulation never sees the volume off. The contact
  // must be dropped all the same, giving a second enter where an untouched volume would give a
  // stay.
  volume->SetEnabled(false);
  volume->SetEnabled(true);
  Step(1);
  EXPECT_EQ(zone.Count("enter"), 2);
  EXPECT_EQ(zone.Count("exit"), 0);
}

TEST_F(PhysicsFixture, ParentDeactivationTakesChildVolumesOut) {
  GameObject& level = engine->CreateObject("Level");
  GameObject& zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, true);
  zone.SetParent(&level);
  auto* probe = zone.AddComponent<ContactProbe>();
  GameObject& walker = Walker();
  walker.GetTransform().SetPosition({0, 0, 0});
  // The zone itself stays switched on; its parent alone takes it out of the world. Done before the
  // first step, so no contact exists yet that could end.
  level.SetActive(false);
  Step(3);
  EXPECT_TRUE(probe->reports.empty());
  level.SetActive(true);
  Step(1);
  EXPECT_EQ(probe->Count("enter"), 1);
}

TEST_F(PhysicsFixture, PlainCollidersNeverReport) {
  ContactProbe& zone = Zone();
  GameObject& crate = Box("Crate", {10, 1, 0}, {1, 1, 1});
  Step(1);
  crate.GetTransform().SetPosition({0, 1, 0});  // moved into the zone by a script
  Step(5);
  // A second trigger inside the first, again with neither a body nor a mover: two standing volumes
  // do not report each other either.
  GameObject& otherZone = Box("OtherZone", {0, 1, 0}, {1, 1, 1}, true);
  Step(5);
  EXPECT_TRUE(zone.reports.empty());
  (void)otherZone;
}

struct MovingSide {
  const char* name;
  void (*make)(GameObject&);
};

class MovingSidesReport : public PhysicsFixture,
                          public ::testing::WithParamInterface<MovingSide> {};

TEST_P(MovingSidesReport, EnterWhenOneSideCarriesABodyOrMover) {
  ContactProbe& zone = Zone();
  GameObject& visitor = Box("Visitor", {10, 1, 0}, {1, 1, 1});
  GetParam().make(visitor);
  // One step apart first, so the enter counted below comes from the move and not from where the
  // visitor was created.
  Step(1);
  visitor.GetTransform().SetPosition({0, 1, 0});
  Step(1);
  EXPECT_EQ(zone.Count("enter"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, MovingSidesReport,
    ::testing::Values(
        MovingSide{"KinematicBody",
                   [](GameObject& o) { o.AddComponent<Rigidbody>()->SetKinematic(true); }},
        MovingSide{"DynamicBody",
                   [](GameObject& o) { o.AddComponent<Rigidbody>()->SetUseGravity(false); }},
        MovingSide{"Mover",
                   [](GameObject& o) {
                     // With the box off, the capsule of the mover is all that can touch the zone.
                     o.GetComponent<BoxCollider>()->SetEnabled(false);
                     o.AddComponent<CharacterController>();
                   }},
        // The box moves with a mover whose capsule stays above the zone.
        MovingSide{"ColliderBesideAMover",
                   [](GameObject& o) {
                     o.AddComponent<CharacterController>()->center = {0, 5, 0};
                   }},
        MovingSide{"TriggerOnABody",
                   [](GameObject& o) {
                     // Two triggers meet here, and the body on one of them is what makes the pair
                     // report; PlainCollidersNeverReport shows the same pair silent without it.
                     o.GetComponent<BoxCollider>()->isTrigger = true;
                     o.AddComponent<Rigidbody>()->SetKinematic(true);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, TriggerCarriedByAKinematicBodyMeetsAStaticWall) {
  GameObject& wall = Box("Wall", {0, 1, 0}, {1, 2, 1});
  auto* wallProbe = wall.AddComponent<ContactProbe>();
  GameObject& ball = Box("Ball", {5, 1, 0}, {1, 1, 1}, true);
  ball.AddComponent<Rigidbody>()->SetKinematic(true);
  Step(1);
  // The ball now spans x 0 to 1 and the wall x -0.5 to 0.5, so they overlap by half a metre. Here
  // the probe sits on the solid, static side and must still be told.
  ball.GetTransform().SetPosition({0.5f, 1, 0});
  Step(1);
  ASSERT_EQ(wallProbe->Count("enter"), 1);
  EXPECT_EQ(wallProbe->reports[0].other, "Ball");
}

// [SECTION] Character mover

// Moves its character like a player script: gravity, and a fixed walk.
class FallingWalker : public Component {
 public:
  glm::vec3 walk{0.0f};
  float vy = 0.0f;
  bool grounded = false;
  // Falling speed is cleared on the ground and gravity added straight after, so even a standing
  // character is pressed down a little in each move. That keeps the floor contact, and with it
  // IsGrounded, alive. Delta time enters twice: once for the speed and once for the distance.
  void Update() override {
    auto* cc = GetComponent<CharacterController>();
    if (cc->IsGrounded()) vy = 0.0f;
    vy -= 20.0f * Time::GetDeltaTime();
    glm::vec3 motion = (walk + glm::vec3(0, vy, 0)) * Time::GetDeltaTime();
    cc->Move(motion);
    grounded = cc->IsGrounded();
  }
};

TEST_F(PhysicsFixture, MoverLandsOnTheFloorWalksIntoAWallAndSlidesAlongIt) {
  Registry::Get().Register<FallingWalker>("FallingWalker");
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  Box("Wall", {0, 1.5f, 5}, {20, 3, 1});  // face at z = 4.5
  GameObject& player = engine->CreateObject("Player");
  player.GetTransform().SetPosition({0, 3, 0});
  player.AddComponent<CharacterController>();
  auto* walker = player.AddComponent<FallingWalker>();
  engine.Seconds(1.5);
  EXPECT_TRUE(walker->grounded);
  // Allows 0 to 0.04 m: the mover rests about a skin's width of 0.02 above the floor instead of on
  // it.
  EXPECT_NEAR(player.GetTransform().GetPosition().y, 0.02f, 0.02f);
  auto* cc = player.GetComponent<CharacterController>();
  EXPECT_TRUE(cc->GetCollisionFlags() & CollisionFlags_Below);

  // At 4 m/s the wall is reached after about a second. The 2 m/s along it must go on undiminished:
  // 3 s make 6 m, well past the 4.5 asked for and still short of the wall's end at x 10.
  walker->walk = {2, 0, 4};  // diagonally into the wall
  engine.Seconds(3.0);
  glm::vec3 p = player.GetTransform().GetPosition();
  EXPECT_NEAR(p.z, 4.0f - 0.02f, 0.03f) << "stopped a radius and a skin short of the wall";
  EXPECT_GT(p.x, 4.5f) << "slid along it";
  EXPECT_TRUE(walker->grounded);
  EXPECT_TRUE(cc->GetCollisionFlags() & CollisionFlags_Sides);
  EXPECT_NEAR(cc->GetVelocity().x, 2.0f, 0.05f);
}

TEST_F(PhysicsFixture, MoverOffOrInactiveDoesNotMove) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& player = engine->CreateObject("Player");
  auto* cc = player.AddComponent<CharacterController>();
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags_None);
  EXPECT_EQ(player.GetTransform().GetPosition(), glm::vec3(0.0f));
  cc->SetEnabled(true);
  // The slight downward part is what makes the move touch the floor and return the Below flag; the
  // sideways metre must still be covered in full.
  EXPECT_EQ(cc->Move({1, -0.01f, 0}), CollisionFlags_Below);
  EXPECT_NEAR(player.GetTransform().GetPosition().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsFixture, MoversBlockEachOther) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& a = engine->CreateObject("A");
  a.AddComponent<CharacterController>();
  GameObject& b = engine->CreateObject("B");
  b.GetTransform().SetPosition({3, 0, 0});
  b.AddComponent<CharacterController>();
  // One call asks for 5 m, far enough to end beyond the other mover 3 m away. It must stop at
  // first touch: 3 less two radii of 0.5 is 2, less the skin of 0.02.
  a.GetComponent<CharacterController>()->Move({5, -0.01f, 0});
  EXPECT_NEAR(a.GetTransform().GetPosition().x, 2.0f - 0.02f, 0.02f);
}

// [SECTION] Rigid bodies

class BodyDrag : public PhysicsFixture, public ::testing::WithParamInterface<float> {};

TEST_P(BodyDrag, VelocityFollowsTheFormulaStepByStep) {
  const float drag = GetParam();
  GameObject& ball = engine->CreateObject("Ball");
  ball.GetTransform().SetPosition({0, 50, 0});
  ball.AddComponent<SphereCollider>();
  auto* body = ball.AddComponent<Rigidbody>();
  body->SetDrag(drag);
  body->SetUseGravity(false);
  body->SetVelocity({8, 0, 0});
  float v = 8.0f;
  float x = 0.0f;
  for (int step = 1; step <= 60; ++step) {
    Step(1);
    // Drag divides the speed, and the position then advances with the new speed. With drag 5 the
    // divisor is 1.1, so 8 becomes about 7.27 and the first step covers about 0.145 m; with drag 0
    // the speed stays 8. Swapping the two lines would put x ahead of the body.
    v /= 1.0f + drag * kStep;
    x += v * kStep;
    ASSERT_NEAR(body->GetVelocity().x, v, 1e-4f) << "step " << step;
  }
  EXPECT_NEAR(ball.GetTransform().GetPosition().x, x, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Drags, BodyDrag, ::testing::Values(0.0f, 0.05f, 1.0f, 5.0f, 6.0f));

TEST_F(PhysicsFixture, GravityAndDragTogether) {
  GameObject& ball = engine->CreateObject("Ball");
  ball.GetTransform().SetPosition({0, 100, 0});
  ball.AddComponent<SphereCollider>();
  auto* body = ball.AddComponent<Rigidbody>();
  body->SetDrag(2.0f);
  float v = 0.0f;
  for (int step = 1; step <= 20; ++step) {
    Step(1);
    // Gravity is added before drag divides. The first step gives -0.1962 / 1.04, about -0.1887;
    // with drag applied first it would be -0.1962, far outside the tolerance.
    v = (v - 9.81f * kStep) / (1.0f + 2.0f * kStep);
    ASSERT_NEAR(body->GetVelocity().y, v, 1e-4f) << "step " << step;
  }
}

TEST_F(PhysicsFixture, AddForceActsForOneStep) {
  GameObject& ball = engine->CreateObject("Ball");
  ball.GetTransform().SetPosition({0, 50, 0});
  ball.AddComponent<SphereCollider>();
  auto* body = ball.AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(0.5f);
  // Three forces in one call sequence, as a kick does.
  body->AddForce({0, 0, 800});
  body->AddForce({-250, 0, 0});
  body->AddForce({0, 50, 0});
  // The three forces add up and act together over one step: force times 0.02 s over 0.5 kg, so 800
  // gives 32 m/s, -250 gives -10 and 50 gives 2.
  Step(1);
  glm::vec3 kicked = body->GetVelocity();
  EXPECT_NEAR(kicked.z, 800 * kStep / 0.5f, 1e-3f);
  EXPECT_NEAR(kicked.x, -250 * kStep / 0.5f, 1e-3f);
  EXPECT_NEAR(kicked.y, 50 * kStep / 0.5f, 1e-3f);
  // No force is left over: if the sum were kept after its step, each of these five would add the
  // same kick again.
  Step(5);
  EXPECT_NEAR(glm::length(body->GetVelocity() - kicked), 0.0f, 1e-3f);
}

TEST_F(PhysicsFixture, KinematicBodyHoldsStillAndFallsWhenReleased) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& ball = engine->CreateObject("Ball");
  ball.GetTransform().SetPosition({0, 3, 0});
  ball.AddComponent<SphereCollider>()->radius = 0.25f;
  auto* body = ball.AddComponent<Rigidbody>();
  body->SetKinematic(true);
  // A kinematic body ignores the force; the position below must match exactly after 20 steps.
  body->AddForce({0, 0, 1000});
  Step(20);
  EXPECT_EQ(ball.GetTransform().GetPosition(), glm::vec3(0, 3, 0));
  // Put back home and released, as the football does.
  body->SetKinematic(false);
  // Moved after its release, so the fall has to start from the new place. From y 3 to resting on
  // its 0.25 m radius takes about 0.75 s of the 2 s given.
  ball.GetTransform().SetPosition({2, 3, 0});
  engine.Seconds(2.0, kStep);
  glm::vec3 p = ball.GetTransform().GetPosition();
  EXPECT_NEAR(p.x, 2.0f, 1e-3f);
  EXPECT_NEAR(p.y, 0.25f, 0.03f);
}

TEST_F(PhysicsFixture, DeactivatedBodyKeepsItsVelocity) {
  GameObject& ball = engine->CreateObject("Ball");
  ball.GetTransform().SetPosition({0, 50, 0});
  ball.AddComponent<SphereCollider>();
  auto* body = ball.AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({3, 0, 0});
  Step(5);
  ball.SetActive(false);
  Step(5);
  // Five steps at 3 m/s make 0.3 m. The five steps while inactive must add nothing, and the
  // velocity is read back before another step has run.
  EXPECT_NEAR(ball.GetTransform().GetPosition().x, 3 * 5 * kStep, 1e-3f);
  ball.SetActive(true);
  EXPECT_NEAR(body->GetVelocity().x, 3.0f, 1e-4f);
}

// [SECTION] Line tests

TEST_F(PhysicsFixture, LinecastReportsTheNearestSolidAndItsObject) {
  Box("Near", {0, 1, 5}, {4, 2, 1}).SetTag("Env");
  Box("Far", {0, 1, 9}, {4, 2, 1});
  // A trigger volume right across the line, nearer than either wall: line tests must pass through
  // it.
  Box("Zone", {0, 1, 2}, {4, 2, 1}, true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 20}, hit));
  ASSERT_TRUE(hit.object);
  EXPECT_EQ(hit.object->GetName(), "Near");
  EXPECT_TRUE(hit.object->CompareTag("Env"));
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // This line stops at z 4, half a metre short of the near wall's face at 4.5. It does cross the
  // zone, so a hit here would mean triggers count.
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4}));
}

// No step runs in this test: switching a collider or an object off or on, or moving it, must show
// in the very next line test. Edits to a shape's fields are checked after a step instead.
TEST_F(PhysicsFixture, LinecastSeesOnlyWhatIsInTheWorld) {
  GameObject& wall = Box("Wall", {0, 1, 5}, {4, 2, 1});
  EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
  wall.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
  wall.GetComponent<Collider>()->SetEnabled(true);
  wall.SetActive(false);
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
  wall.SetActive(true);
  wall.GetTransform().SetPosition({0, 1, 50});  // moved by a script
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
  RaycastHit hit;
  // The direction has length 2 on purpose. The distance must still be in metres, 50 less half the
  // wall's thickness, and not in multiples of the direction.
  EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 2}, hit, 100.0f));
  EXPECT_NEAR(hit.distance, 49.5f, 1e-3f);
}

TEST_F(PhysicsFixture, ShapeEditsAreFollowedAtTheNextStep) {
  GameObject& wall = Box("Wall", {0, 1, 5}, {1, 1, 1});
  EXPECT_FALSE(Physics::Linecast({3, 1, 0}, {3, 1, 10}));
  wall.GetComponent<BoxCollider>()->size = {10, 1, 1};
  Step(1);
  EXPECT_TRUE(Physics::Linecast({3, 1, 0}, {3, 1, 10}));
  // Scale multiplies the size: 10 m times 0.1 leaves the wall 1 m wide, reaching x 0.5 and so
  // missing the ray at x 3.
  wall.GetTransform().SetLocalScale({0.1f, 1, 1});
  Step(1);
  EXPECT_FALSE(Physics::Linecast({3, 1, 0}, {3, 1, 10}));
  wall.GetComponent<BoxCollider>()->isTrigger = true;
  // Back to full width, so the wall covers the ray again and the miss below can come from the
  // trigger flag alone.
  wall.GetTransform().SetLocalScale({1, 1, 1});
  Step(1);
  EXPECT_FALSE(Physics::Linecast({3, 1, 0}, {3, 1, 10})) << "now a trigger volume";
}

// Each field that makes a shape, written after steps in which nothing was
// edited: the next step follows the edit (the ray along x = 3 starts to hit).
TEST_F(PhysicsFixture, EveryShapeFieldEditIsFollowedAfterQuietSteps) {
  // Each case makes a collider that misses the ray at x 3 and an edit that lets it be hit. They
  // are std::function because some of the lambdas capture values.
  struct Case {
    const char* name;
    std::function<Collider*(GameObject&)> make;
    std::function<void(Collider&)> edit;
  };
  auto box = [](glm::vec3 size, bool trigger = false) {
    return [size, trigger](GameObject& o) -> Collider* {
      auto* b = o.AddComponent<BoxCollider>();
      b->size = size;
      b->isTrigger = trigger;
      return b;
    };
  };
  // Direction 0 lays the capsule along x, where a height of 8 reaches 4 m to either side and
  // covers the ray; with direction 1 the same height does not.
  auto capsule = [](float height, int direction) {
    return [height, direction](GameObject& o) -> Collider* {
      auto* c = o.AddComponent<CapsuleCollider>();
      c->height = height;
      c->direction = direction;
      return c;
    };
  };
  // Stands at z 80, far beyond the ray's end at z 10, so it serves as a source for the copied size
  // and cannot be hit itself.
  BoxCollider* wide = Box("Wide", {0, 1, 80}, {10, 1, 1}).GetComponent<BoxCollider>();
  const std::vector<Case> cases = {
      {"box size", box({1, 1, 1}),
       [](Collider& c) {
         static_cast<BoxCollider&>(c).size = {10, 1, 1};
       }},
      {"box size copied from another box", box({1, 1, 1}),
       [wide](Collider& c) { static_cast<BoxCollider&>(c).size = wide->size; }},
      {"centre", box({1, 1, 1}),
       [](Collider& c) {
         // Moves the 1 m box within its object: it now spans x 2.5 to 3.5 although the object
         // stays at x 0.
         c.center = {3, 0, 0};
       }},
      {"trigger flag", box({10, 1, 1}, true), [](Collider& c) { c.isTrigger = false; }},
      {"sphere radius", [](GameObject& o) -> Collider* { return o.AddComponent<SphereCollider>(); },
       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 4.0f; }},
      {"capsule direction", capsule(8.0f, 1),
       [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }},
      {"capsule height", capsule(1.0f, 0),
       [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 8.0f; }},
  };
  for (const Case& c : cases) {
    GameObject& o = engine->CreateObject(c.name);
    o.GetTransform().SetPosition({0, 1, 5});
    Collider* collider = c.make(o);
    // Lets the collider settle through steps without an edit, so the change below has to be
    // noticed afresh and not as part of its creation.
    Step(3);
    EXPECT_FALSE(Physics::Linecast({3, 1, 0}, {3, 1, 10})) << c.name;
    c.edit(*collider);
    Step(1);
    EXPECT_TRUE(Physics::Linecast({3, 1, 0}, {3, 1, 10})) << c.name;
    // All cases use the same spot, so the collider that now blocks the ray must be gone before the
    // next one expects a miss.
    Destroy(o);
    Step(1);
  }
}

TEST_F(PhysicsFixture, GravityIsAWorldSetting) {
  EXPECT_EQ(Physics::GetGravity(), glm::vec3(0, -9.81f, 0));
  Physics::SetGravity({0, -20, 0});
  GameObject& ball = engine->CreateObject("Ball");
  ball.GetTransform().SetPosition({0, 50, 0});
  ball.AddComponent<SphereCollider>();
  auto* body = ball.AddComponent<Rigidbody>();
  // Ten steps at 20 m/s² and 0.02 s each: the ball falls at 4 m/s. The new gravity has to reach a
  // body made after it was set.
  Step(10);
  EXPECT_NEAR(body->GetVelocity().y, -20 * 10 * kStep, 1e-3f);
}

TEST_F(PhysicsFixture, PositionsThatAreNotNumbersAreReportedNotSimulated) {
  GameObject& wall = Box("Wall", {0, 1, 5}, {4, 2, 1});
  GameObject& player = engine->CreateObject("Player");
  auto* cc = player.AddComponent<CharacterController>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(cc->Move({nan, 0, 0}), CollisionFlags_None);
  wall.GetTransform().SetPosition({nan, 1, 5});
  // Three steps with the wall still at NaN: it must be reported once, not once per step. The line
  // test with a NaN end simply finds nothing and adds no error of its own.
  Step(3);
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {nan, 1, 10}));
  EXPECT_EQ(engine->GetContentErrorCount(), 2) << "once for the move, once for the wall";
  wall.GetTransform().SetPosition({0, 1, 5});
  // Given a proper position again, the wall has to return to the world at the next step with no
  // further help.
  Step(1);
  EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}));
}

TEST(PhysicsGravity, ComesFromTheProjectSettings) {
  test::TempDir dir;
  test::WriteFile(dir.Path(), "build.yaml",
                  "first: Moon\ngravity: [0, -1.62, 0]\nscenes:\n  - Moon: scenes/moon.yaml\n");
  test::WriteFile(dir.Path(), "scenes/moon.yaml", "objects: []\n");
  // Started after both files are written, with the folder as its content. Gravity is read without
  // running a step, so it must be in place once the engine is up.
  test::TestEngine engine({.content = dir.Path()});
  EXPECT_EQ(Physics::GetGravity(), glm::vec3(0, -1.62f, 0));
}

}  // namespace
}  // namespace hearth
