// The Recast build and the Detour crowd on their own.
#include <gtest/gtest.h>

#include "engine/navigation/detail/NavMesh.h"

namespace hearth::detail {
namespace {

// Builds navigation meshes from a few boxes held in memory, with no engine or scene, then queries
// them and lets a crowd agent walk on them. NavGeometry collects the boxes, NavMesh::Build turns
// them into a mesh or returns null, and NavCrowd is built on a finished mesh and moves its agents
// when Update is called. Most tests share the floor with a wall, so a straight line from z -5 to z
// 5 at x 0 is blocked.
const glm::quat kNoTurn{1, 0, 0, 0};

// A 20 x 20 m floor with a 12 m wall across its middle (x from -6 to 6, z = 0).
NavGeometry FloorWithWall() {
  NavGeometry g;
  // AddBox takes a centre and half extents: centre y -0.5 with half height 0.5 puts the floor's
  // top at y 0. The last argument marks the box as walkable.
  g.AddBox({0, -0.5f, 0}, {10, 0.5f, 10}, kNoTurn, true);
  g.AddBox({0, 1.5f, 0}, {6, 1.5f, 0.25f}, kNoTurn, false);
  return g;
}

// Sums the straight pieces between corners; an empty path or a single point gives 0.
float PathLength(const std::vector<glm::vec3>& path) {
  float sum = 0;
  for (size_t i = 1; i < path.size(); ++i) sum += glm::length(path[i] - path[i - 1]);
  return sum;
}

TEST(NavMeshBuild, GeometryWithoutFloorHasNoMesh) {
  NavGeometry g;
  g.AddBox({0, 1, 0}, {1, 1, 1}, kNoTurn, false);
  std::string error;
  EXPECT_EQ(NavMesh::Build(g, {}, &error), nullptr);
  EXPECT_EQ(error, "no walkable geometry");
  // The error pointer may be left out, and geometry with no boxes at all also gives null.
  EXPECT_EQ(NavMesh::Build(NavGeometry{}, {}), nullptr);
}

// The obstacle is 8 x 8 m over a 6 x 6 m floor, so here walkable geometry does exist and the build
// must fail later, once the obstacle has been cut out.
TEST(NavMeshBuild, ObstacleCoveringTheFloorLeavesNothing) {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {3, 0.5f, 3}, kNoTurn, true);
  g.AddBox({0, 1, 0}, {4, 1, 4}, kNoTurn, false);
  std::string error;
  EXPECT_EQ(NavMesh::Build(g, {}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(NavMeshBuild, ObstaclesAreCutOutWithTheAgentRadius) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(FloorWithWall(), {.agentRadius = 0.4f});
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->GetPolygonCount(), 0);
  // The floor top is at y = 0; the wall's own top (y = 3) is not floor.
  std::optional<glm::vec3> p = mesh->FindNearestPoint({3, 0, 3});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 0.0f, 0.25f);
  // The small search extents keep the floor, 3 m below, out of reach, so a hit could only be the
  // top of the wall.
  p = mesh->FindNearestPoint({0, 3, 0}, {0.2f, 0.5f, 0.2f});
  EXPECT_FALSE(p) << "the top of an obstacle is not walkable";
  // This point is 0.05 m from the wall's face at z 0.25, inside the agent radius, so the nearest
  // mesh point has to be pushed out to about z 0.65, less the tolerance of a cell.
  p = mesh->FindNearestPoint({0, 0, 0.3f}, {1.0f, 1.0f, 1.0f});
  ASSERT_TRUE(p);
  EXPECT_GE(p->z, 0.25f + 0.4f - 0.31f) << "kept an agent radius from the wall (within a cell)";
}

TEST(NavMeshBuild, TiltedWalkableBoxGivesARamp) {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {10, 0.5f, 10}, kNoTurn, true);
  // Turning by -15 degrees about x lifts the +z end. At z 7 the box's upper face is at about y
  // 1.74, which is why the query below expects more than 1.5.
  g.AddBox({0, 1, 5}, {2, 0.2f, 4}, glm::angleAxis(glm::radians(-15.0f), glm::vec3(1, 0, 0)), true);
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(g, {});
  ASSERT_NE(mesh, nullptr);
  std::optional<glm::vec3> top = mesh->FindNearestPoint({0, 3, 7}, {0.5f, 2, 0.5f});
  ASSERT_TRUE(top);
  EXPECT_GT(top->y, 1.5f);
}

TEST(NavMeshPath, GoesAroundAWall) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(FloorWithWall(), {});
  ASSERT_NE(mesh, nullptr);
  std::vector<glm::vec3> path = mesh->FindPath({0, 0, -5}, {0, 0, 5});
  // A straight path would have two points; going round the wall needs at least one corner between
  // them.
  ASSERT_GE(path.size(), 3u);
  EXPECT_NEAR(path.back().z, 5.0f, 0.1f);
  // Around the wall's end at |x| = 6 (plus the radius): at least 2 * sqrt(6.4^2 + 5^2).
  EXPECT_GT(PathLength(path), 16.0f);
  for (const glm::vec3& c : path)
    EXPECT_FALSE(std::abs(c.x) < 6.0f && std::abs(c.z) < 0.4f) << c.x << " " << c.z;
}

TEST(NavMeshPath, OffTheMeshIsEmpty) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(FloorWithWall(), {});
  ASSERT_NE(mesh, nullptr);
  // The goal lies 40 m past the floor's edge; the answer is no path at all, not one to the nearest
  // reachable point.
  EXPECT_TRUE(mesh->FindPath({0, 0, -5}, {50, 0, 50}).empty());
}

TEST(NavCrowdWalk, AgentWalksAroundTheWallToItsTarget) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(FloorWithWall(), {});
  ASSERT_NE(mesh, nullptr);
  NavCrowd crowd(*mesh);
  int agent = crowd.AddAgent({0, 0, -5}, {.maxSpeed = 3.5f});
  ASSERT_GE(agent, 0);
  ASSERT_TRUE(crowd.SetTarget(agent, {0, 0, 5}));
  float nearest = 1e9f;
  // 15 seconds of frames; the way round is a little over 16 m, about 5 seconds at 3.5 m/s, so
  // there is time to speed up and settle.
  for (int frame = 0; frame < 60 * 15; ++frame) {
    crowd.Update(1.0f / 60.0f);
    glm::vec3 p = crowd.GetPosition(agent);
    ASSERT_FALSE(std::abs(p.x) < 6.0f && std::abs(p.z) < 0.25f)
        << "walked through the wall at frame " << frame;
    nearest = std::min(nearest, glm::length(p - glm::vec3(0, 0, 5)));
  }
  EXPECT_LT(nearest, 0.2f);
  EXPECT_NEAR(crowd.GetPosition(agent).y, 0.0f, 0.02f) << "stands on the floor";
  EXPECT_LT(crowd.GetRemainingDistance(agent), 0.2f);
  // A negative distance means there is no target, so this tells arrival apart from a lost target.
  EXPECT_GE(crowd.GetRemainingDistance(agent), 0.0f);
}

TEST(NavCrowdWalk, AgentsOffTheMeshAndStaleHandlesAreRefused) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(FloorWithWall(), {});
  ASSERT_NE(mesh, nullptr);
  NavCrowd crowd(*mesh);
  EXPECT_EQ(crowd.AddAgent({100, 0, 100}, {}), -1);
  int agent = crowd.AddAgent({0, 0, -5}, {});
  // A refused target must leave the agent without one, which the next two checks read back.
  EXPECT_FALSE(crowd.SetTarget(agent, {100, 0, 100}));
  EXPECT_FALSE(crowd.HasTarget(agent));
  EXPECT_LT(crowd.GetRemainingDistance(agent), 0.0f);
  crowd.RemoveAgent(agent);
  EXPECT_FALSE(crowd.IsAgent(agent));
  EXPECT_FALSE(crowd.SetTarget(agent, {0, 0, 5}));
  // Removing the same handle twice must do nothing; the count below would show it if it did.
  crowd.RemoveAgent(agent);
  EXPECT_FALSE(crowd.IsAgent(-1));
  EXPECT_EQ(crowd.GetAgentCount(), 0);
}

TEST(NavCrowdWalk, HaltStopsAtOnce) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(FloorWithWall(), {});
  ASSERT_NE(mesh, nullptr);
  NavCrowd crowd(*mesh);
  int agent = crowd.AddAgent({-8, 0, -5}, {});
  crowd.SetTarget(agent, {8, 0, -5});
  for (int frame = 0; frame < 60; ++frame) crowd.Update(1.0f / 60.0f);
  glm::vec3 stoppedAt = crowd.GetPosition(agent);
  EXPECT_GT(stoppedAt.x, -7.0f);
  crowd.Halt(agent);
  // A further second of updates would show any speed left over after the halt.
  for (int frame = 0; frame < 60; ++frame) crowd.Update(1.0f / 60.0f);
  EXPECT_NEAR(glm::length(crowd.GetPosition(agent) - stoppedAt), 0.0f, 1e-4f);
  EXPECT_FALSE(crowd.HasTarget(agent));
}

}  // namespace
}  // namespace hearth::detail
