// Navigation agents through the frame loop, on navmeshes built when a scene
// loads: walking around walls, stopping distances, switching off, teleports.
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// A 30 x 30 m yard with a wall across it (x from -8 to 8 at z = 0), a door
// frame the walkers may pass, and a walker south of the wall.
constexpr const char* kYard = R"(
name: Yard
objects:
  - name: Ground
    position: [0, -0.5, 0]
    components: [{BoxCollider: {size: [30, 1, 30], walkable: true}}]
  - name: Wall
    position: [0, 1.5, 0]
    components: [{BoxCollider: {size: [16, 3, 0.5]}}]
  - name: Gate
    position: [12, 1.5, 0]
    components: [{BoxCollider: {size: [6, 3, 0.5], navObstacle: false}}]
  - name: Crate
    position: [0, 0.5, 9]
    components: [{BoxCollider: {size: [1, 1, 1]}}, {Rigidbody: {isKinematic: true}}]
  - name: Walker
    position: [0, 0, -6]
    components: [{NavMeshAgent: {speed: 3, acceleration: 8}}]
  - name: Goal
    position: [0, 0, 6]
)";

// Holds one engine and the walker under test. Load looks up walker and agent again after each
// scene load, since the pointers belong to the scene loaded last; a test that loads a scene by
// itself must set walker before it calls Pos.
class NavigationFixture : public ::testing::Test {
 protected:
  // The scene needs a root object named Walker that carries a NavMeshAgent, because both are
  // looked up and used straight away. The ASSERT inside is why Load returns void.
  void Load(const char* scene = kYard) {
    ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "yard.yaml", scene)));
    walker = engine->Find("/Walker");
    agent = walker->GetComponent<NavMeshAgent>();
  }
  glm::vec3 Pos() const { return walker->GetTransform().GetPosition(); }

  // Declared before the engine, so it is destroyed after it: the folder the scene was read from
  // outlives the engine.
  TempDir dir;
  TestEngine engine;
  GameObject* walker = nullptr;
  NavMeshAgent* agent = nullptr;
};

class StoppingDistances : public NavigationFixture, public ::testing::WithParamInterface<float> {};

// Runs once for each distance of the suite below. The straight line from z -6 to z 6 meets the
// wall, so the walker has to go round one end of it.
TEST_P(StoppingDistances, WalksAroundTheWallAndStopsWithinItsStoppingDistance) {
  Load();
  ASSERT_NE(NavigationSystem::Find(), nullptr);
  ASSERT_TRUE(NavigationSystem::Find()->HasNavMesh());
  agent->stoppingDistance = GetParam();
  glm::vec3 goal{0, 0, 6};
  ASSERT_TRUE(agent->SetDestination(goal));
  bool crossedWall = false;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    engine.Frame();
    glm::vec3 p = Pos();
    // The wall's own footprint: 16 m long gives x within 8, 0.5 m thick gives z within 0.25.
    // Testing each frame catches a walker that slips through and still ends at the goal.
    ASSERT_FALSE(std::abs(p.x) < 8.0f && std::abs(p.z) < 0.25f)
        << "through the wall at frame " << frame;
    crossedWall |= p.z > 0.0f;
  }
  EXPECT_TRUE(crossedWall);
  float left = glm::length(Pos() - goal);
  // Both bounds together pin the stop: for 1.5 m the walker must end between 1.2 and 1.56 m from
  // the goal. For 0 the lower bound is -0.3 and holds by itself.
  EXPECT_LE(left, GetParam() + 0.06f);
  EXPECT_GE(left, GetParam() - 0.3f) << "does not walk far past its stopping distance";
  // Arrival ends the walk fully: the path is dropped and the velocity is exactly zero, not merely
  // small.
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->GetVelocity(), glm::vec3(0.0f));
  EXPECT_NEAR(Pos().y, 0.0f, 0.02f) << "stands on the ground";
}

INSTANTIATE_TEST_SUITE_P(Distances, StoppingDistances, ::testing::Values(0.0f, 0.5f, 1.5f));

TEST_F(NavigationFixture, AWallThinnerThanACellStillStopsWalkers) {
  // A house wall 0.2 m thick, at places that do and do not cover a cell centre.
  for (float z : {0.0f, 0.05f, 0.1f, 0.15f, 0.22f}) {
    std::string scene = kYard;
    std::string wall =
        "position: [0, 1.5, 0]\n    components: [{BoxCollider: {size: [16, 3, 0.5]}}]";
    // The text searched for must match kYard letter for letter. If kYard is edited and it no
    // longer matches, find gives npos and replace throws std::out_of_range.
    scene.replace(scene.find(wall), wall.size(),
                  "position: [0, 1.5, " + std::to_string(z) +
                      "]\n    components: [{BoxCollider: {size: [16, 3, 0.2]}}]");
    Load(scene.c_str());
    agent->SetDestination({0, 0, 6});
    for (int frame = 0; frame < 60 * 20; ++frame) {
      engine.Frame();
      glm::vec3 p = Pos();
      // Half the 0.2 m thickness on either side of the wall's shifted centre line.
      ASSERT_FALSE(std::abs(p.x) < 8.0f && std::abs(p.z - z) < 0.1f)
          << "through the wall at z " << z << ", frame " << frame;
    }
    EXPECT_LT(glm::length(Pos() - glm::vec3(0, 0, 6)), 0.1f) << "round it, wall at z " << z;
  }
}

TEST_F(NavigationFixture, TakesTheShortWayThroughAGateThatIsNoObstacle) {
  Load();
  agent->SetDestination({12, 0, 6});
  // Moved after the destination was set, so the way has to start from the new place. The gate
  // spans x 9 to 15, right across the line at x 12; 12 m take 4 s at full speed, and the rest of
  // the 6 s covers starting and stopping.
  walker->GetTransform().SetPosition({12, 0, -6});
  engine.Seconds(6.0);
  EXPECT_LT(glm::length(Pos() - glm::vec3(12, 0, 6)), 0.1f)
      << "12 m straight through the gate at 3 m/s";
}

TEST_F(NavigationFixture, FacesTheWayItWalks) {
  Load();
  agent->SetDestination({-10, 0, -6});
  engine.Seconds(1.5);
  // The walk goes towards -x. Yaw counts from +z through +x at 90, so -x is 270, and the angle is
  // expected in that form rather than as -90.
  EXPECT_NEAR(walker->GetTransform().GetEulerAngles().y, 270.0f, 2.0f);
}

TEST_F(NavigationFixture, SwitchedOffItStopsWhereItStandsAndWalksAgainWhenToldTo) {
  Load();
  agent->SetDestination({-10, 0, -6});
  engine.Seconds(1.0);
  agent->SetEnabled(false);
  glm::vec3 stoppedAt = Pos();
  // Proves it was walking before the switch; without this, a walker that never started would pass
  // the checks that follow.
  EXPECT_GT(glm::length(stoppedAt - glm::vec3(0, 0, -6)), 1.0f);
  engine.Seconds(1.0);
  // Compared exactly: while the agent is off its position must not be touched at all.
  EXPECT_EQ(Pos(), stoppedAt);
  EXPECT_FALSE(agent->HasPath()) << "switching off forgets the destination";
  agent->SetEnabled(true);
  engine.Seconds(1.0);
  EXPECT_EQ(Pos(), stoppedAt) << "no destination, no walk";
  agent->SetDestination({-10, 0, -6});
  engine.Seconds(4.0);
  EXPECT_LT(glm::length(Pos() - glm::vec3(-10, 0, -6)), 0.1f);
}

TEST_F(NavigationFixture, ADestinationSetWhileOffIsWalkedOnceSwitchedOn) {
  Load();
  agent->SetEnabled(false);
  // The agent is off, yet the destination is kept for later. That differs from switching off
  // during a walk, which forgets the one it had.
  agent->SetDestination({-4, 0, -6});
  engine.Seconds(0.5);
  EXPECT_LT(glm::length(Pos() - glm::vec3(0, 0, -6)), 0.01f);
  agent->SetEnabled(true);
  engine.Seconds(3.0);
  EXPECT_LT(glm::length(Pos() - glm::vec3(-4, 0, -6)), 0.1f);
}

TEST_F(NavigationFixture, AScriptMovingTheObjectPutsTheAgentThere) {
  Load();
  agent->SetDestination({10, 0, -6});
  engine.Seconds(0.5);
  // From here the straight line to the goal crosses z 0 near x 1.4, inside the wall. The way round
  // an end is some 26 m, about 9 s at 3 m/s, hence the 12 s below.
  walker->GetTransform().SetPosition({-10, 0, 8});  // the level puts the member in place
  engine.Frame();
  EXPECT_LT(glm::length(Pos() - glm::vec3(-10, 0, 8)), 0.2f);
  engine.Seconds(12.0);
  EXPECT_LT(glm::length(Pos() - glm::vec3(10, 0, -6)), 0.1f)
      << "goes on to its destination from there";
}

TEST_F(NavigationFixture, SpeedChangesTakeEffectWhileWalking) {
  Load();
  agent->SetDestination({-12, 0, -6});
  engine.Seconds(1.5);
  agent->speed = 6.0f;
  // Going from 3 to 6 m/s at an acceleration of 8 takes 0.375 s, so half a second is enough, and
  // the 12 m walk is not over by then.
  engine.Seconds(0.5);
  EXPECT_NEAR(glm::length(agent->GetVelocity()), 6.0f, 0.3f);
}

TEST_F(NavigationFixture, DestinationOffTheMeshIsRefused) {
  Load();
  // The yard ends 15 m from its centre. The refusal shows in the return value, and the walker must
  // not set off towards some nearer point instead.
  EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
  engine.Seconds(1.0);
  EXPECT_LT(glm::length(Pos() - glm::vec3(0, 0, -6)), 0.01f);
}

TEST_F(NavigationFixture, BodiesAreNeitherFloorNorObstacle) {
  Load();
  NavigationSystem* nav = NavigationSystem::Find();
  // Asks at the crate's own spot. A hole cut for the 1 m crate would push the nearest point at
  // least 0.5 m away, and a crate taken as floor would lift it.
  std::optional<glm::vec3> onCrate = nav->FindNearestPoint({0, 0, 9});
  ASSERT_TRUE(onCrate);
  EXPECT_LT(glm::length(*onCrate - glm::vec3(0, 0, 9)), 0.05f)
      << "the crate has a body: not cut out";
}

TEST_F(NavigationFixture, ASceneWithoutFloorsWarnsOnceAndItsAgentsStay) {
  const char* bare = R"(
name: Bare
objects:
  - name: Wall
    components: [BoxCollider]
  - name: Walker
    position: [1, 0, 1]
    components: [NavMeshAgent]
  - name: Dog
    active: false
    components: [NavMeshAgent]
)";
  Load(bare);
  EXPECT_FALSE(NavigationSystem::Find()->HasNavMesh());
  EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
  engine.Seconds(1.0);
  EXPECT_EQ(Pos(), glm::vec3(1, 0, 1));
  // The scene has two agents, one of them inactive, and one destination was refused, yet the
  // warning must come once in all.
  int warnings = 0;
  for (const auto& l : engine.Lines("warning"))
    warnings += l.find("no navmesh") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(NavigationFixture, TheCrowdHoldsEveryAgentOfTheSceneAndReportsOnesMadePastIt) {
  // 150 walkers in rows 1.5 m apart, more than a crowd's least room of 128.
  std::string scene = R"(
name: Crowd
objects:
  - name: Ground
    position: [0, -0.5, 0]
    components: [{BoxCollider: {size: [60, 1, 60], walkable: true}}]
)";
  constexpr int kWalkers = 150;
  for (int i = 0; i < kWalkers; ++i)
    scene += "  - name: W" + std::to_string(i) + "\n    position: [" +
             std::to_string(-20 + 1.5 * (i % 25)) + ", 0, " + std::to_string(-20 + 1.5 * (i / 25)) +
             "]\n    components: [NavMeshAgent]\n";
  ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "crowd.yaml", scene)));
  // Each walker heads straight along its own column to z 20, so the columns need not cross. The
  // rows start at z -20 to -12.5.
  for (int i = 0; i < kWalkers; ++i)
    engine->Find("/W" + std::to_string(i))->GetComponent<NavMeshAgent>()->SetDestination(
        {-20 + 1.5f * static_cast<float>(i % 25), 0, 20});
  engine.Seconds(2.0);
  int walked = 0;
  for (int i = 0; i < kWalkers; ++i)
    walked += engine->Find("/W" + std::to_string(i))->GetTransform().GetPosition().z >
              -20 + 1.5f * static_cast<float>(i / 25) + 1.0f;
  EXPECT_EQ(walked, kWalkers) << "every one of the scene's agents walks";
  EXPECT_EQ(engine->GetContentErrorCount(), 0);

  // Made at run time, a few hundred more: those past the crowd's room stay
  // where they are, each reported once however long they wait.
  constexpr int kExtra = 400;
  std::vector<NavMeshAgent*> extra;
  for (int i = 0; i < kExtra; ++i) {
    GameObject& o = engine->CreateObject("X" + std::to_string(i));
    // The row runs from x -20 to 19.9 at z 25, on the 60 m ground throughout, so an agent left off
    // the mesh is left out for want of room and not of floor.
    o.GetTransform().SetPosition({-20 + 0.1f * static_cast<float>(i), 0, 25});
    extra.push_back(o.AddComponent<NavMeshAgent>());
  }
  engine.Seconds(1.0);
  int left = 0;
  for (NavMeshAgent* a : extra) left += !a->IsOnNavMesh();
  // The exact room is not fixed here: some of the extra agents must fit and some must not.
  EXPECT_GT(left, 0);
  EXPECT_LT(left, kExtra);
  int reports = 0;
  for (const auto& l : engine.Lines("content_error"))
    reports += l.find("agents the scene's crowd holds") != std::string::npos;
  // One report for each agent left out, and the total error count below shows that nothing else
  // was reported.
  EXPECT_EQ(reports, left);
  EXPECT_EQ(engine->GetContentErrorCount(), left);
}

TEST_F(NavigationFixture, AScenesNavMeshSettingsAreUsed) {
  // A 1.2 m opening: open for the default 0.3 m radius, closed at 0.7 m.
  std::string scene = R"(
name: Narrow
objects:
  - name: Settings
    components: [{NavMeshSettings: {agentRadius: RADIUS}}]
  - name: Ground
    position: [0, -0.5, 0]
    components: [{BoxCollider: {size: [20, 1, 20], walkable: true}}]
  - name: Left
    position: [-5.6, 1.5, 0]
    components: [{BoxCollider: {size: [10, 3, 0.5]}}]
  - name: Right
    position: [5.6, 1.5, 0]
    components: [{BoxCollider: {size: [10, 3, 0.5]}}]
  - name: Walker
    position: [0, 0, -4]
    components: [NavMeshAgent]
)";
  // The walls run from x 0.6 to 10.6 on either side, past the ground's edge at 10, so the opening
  // is the one way north. A radius of 0.3 needs 0.6 m of it, 0.7 needs 1.4 m.
  for (const char* radius : {"0.3", "0.7"}) {
    // Works on a copy, so that the placeholder is still there for the second radius.
    std::string text = scene;
    text.replace(text.find("RADIUS"), 6, radius);
    ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "narrow.yaml", text)));
    walker = engine->Find("/Walker");
    walker->GetComponent<NavMeshAgent>()->SetDestination({0, 0, 4});
    engine.Seconds(6.0);
    bool through = Pos().z > 3.5f;
    EXPECT_EQ(through, std::string(radius) == "0.3") << "radius " << radius;
  }
}

}  // namespace
}  // namespace hearth
