// The way a car takes along the roads: in its lane, round a loop rather than
// turning on the spot, into a drive's middle, out of a dead end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/navigation/Roads.h"
#include "engine/render/Render.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// A town like the game's: a street along z 0 from x -100 to 100, side
// streets at x -60 and x -20 down to a back street along z -30, and a drive
// north off the street at x 10 (driven in its middle).
RoadMap Town() {
  return RoadMap({
      {{{-100, 0, 0}, {100, 0, 0}}, 2.0f},
      {{{-60, 0, 0}, {-60, 0, -30}}, 2.0f},
      {{{-20, 0, 0}, {-20, 0, -30}}, 2.0f},
      {{{-60, 0, -30}, {-20, 0, -30}}, 2.0f},
      {{{10, 0, 0}, {10, 0, 12}}, 0.0f},
  });
}

float Flat(glm::vec3 v) {
  return std::hypot(v.x, v.z);
}

// The index of the first point of `way` within 0.5 m of `p`, from `after` on; -1 if none.
int Passes(const std::vector<glm::vec3>& way, glm::vec3 p, int after = 0) {
  for (int i = after; i < static_cast<int>(way.size()); ++i)
    if (Flat(way[i] - p) < 0.5f) return i;
  return -1;
}

TEST(RoadMap, SideRoadsJoinWhereTheirEndsTouchARoad) {
  // Street ends, the two T-junctions, the loop's two corners, the drive's two ends.
  EXPECT_EQ(Town().JunctionCount(), 8u);
  EXPECT_TRUE(RoadMap().IsEmpty());
}

struct RouteCase {
  const char* name;
  glm::vec3 from, heading, to;
  std::vector<glm::vec3> through;  // lane points the way passes, in order
  float longerThan;                // metres of way at least
};

TEST(RoadMap, TheWayKeepsToTheRightLaneAndNeverTurnsBackOnARoad) {
  const RouteCase cases[] = {
      // Driving west (right hand: the north lane, z +2), the goal ahead on the street.
      {"ahead on the same road", {0, 0, 1}, {-1, 0, 0}, {-40, 0, 0}, {{0, 0, 2}, {-40, 0, 2}}, 39.0f},
      // The goal behind: on west, left down the west side street (its west
      // lane), left along the back street (its south lane), left up the east
      // side street and right onto the street's south lane, eastbound.
      {"behind, round the loop",
       {-30, 0, 2},
       {-1, 0, 0},
       {0, 0, 0},
       {{-62, 0, 2}, {-62, 0, -32}, {-18, 0, -32}, {-18, 0, -2}, {0, 0, -2}},
       150.0f},
      // Eastbound, left into the drive: a drive is driven in its middle.
      {"into a drive", {-10, 0, -2}, {1, 0, 0}, {10, 0, 8}, {{10, 0, -2}, {10, 0, 8}}, 27.0f},
      // Out of the drive facing south, right onto the street westbound.
      {"out of a drive", {10, 0, 11}, {0, 0, -1}, {-30, 0, 0}, {{10, 0, 2}, {-30, 0, 2}}, 48.0f},
      // Facing the street's east end with the goal behind: it turns where the street ends.
      {"behind, past a dead end", {80, 0, -2}, {1, 0, 0}, {60, 0, 0}, {{100, 0, -2}, {100, 0, 2}, {60, 0, 2}}, 59.0f},
  };
  const RoadMap town = Town();
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<glm::vec3> way = town.Route(c.from, c.heading, c.to);
    ASSERT_GE(way.size(), 2u);
    EXPECT_LT(Flat(way.back() - c.to), 1e-3f) << "the way ends at the goal";
    int at = 0;
    for (glm::vec3 p : c.through) {
      const int found = Passes(way, p, at);
      EXPECT_GE(found, 0) << "does not pass (" << p.x << ", " << p.z << ")";
      if (found >= 0) at = found;
    }
    float length = Flat(way.front() - c.from);
    for (size_t i = 1; i < way.size(); ++i) length += Flat(way[i] - way[i - 1]);
    EXPECT_GT(length, c.longerThan);
  }
}

TEST(RoadMap, NoWayOffTheRoadsOrWithoutThem) {
  EXPECT_TRUE(RoadMap().Route({0, 0, 0}, {1, 0, 0}, {10, 0, 0}).empty());
  // 40 m north of the street, beyond the drive's end.
  EXPECT_TRUE(Town().Route({40, 0, 40}, {1, 0, 0}, {0, 0, 0}).empty());
  // A goal off the roads is driven to from the road point nearest it.
  const std::vector<glm::vec3> way = Town().Route({0, 0, -2}, {1, 0, 0}, {50, 0, -9});
  ASSERT_GE(way.size(), 2u);
  EXPECT_LT(Flat(way[way.size() - 2] - glm::vec3(50, 0, -2)), 1e-3f);
}

TEST(RoadMap, RoadPathsAreReadInWorldSpaceAndAStubIsReported) {
  TempDir dir;
  TestEngine engine;
  ASSERT_TRUE(engine->LoadSceneFileNow(WriteFile(dir.Path(), "roads.yaml", R"(
objects:
  - name: Street
    position: [0, 0, -18]
    rotation: [0, 90, 0]
    components: [{RoadPath: {points: [[-10, 0, 0], [10, 0, 0]]}}]
  - name: Stub
    components: [{RoadPath: {points: [[0, 0, 0]]}}]
  - name: Closed
    active: false
    components: [{RoadPath: {points: [[100, 0, 0], [200, 0, 0]]}}]
)")));
  EXPECT_TRUE(engine.HasLine("content_error", "/Stub: RoadPath needs two points or more, has 1"));
  const RoadMap roads = RoadMap::Of(engine->GetActiveScene());
  // The street turned a quarter runs along z at x 0, from z -8 to -28; driving
  // south (its local +x), the right-hand lane is 2 m west.
  const std::vector<glm::vec3> way = roads.Route({0, 0, -10}, {0, 0, -1}, {0, 0, -25});
  ASSERT_GE(way.size(), 2u);
  EXPECT_LT(Flat(way.front() - glm::vec3(-2, 0, -10)), 1e-3f);
  // The switched-off road is not one.
  EXPECT_TRUE(roads.Route({150, 0, 0}, {1, 0, 0}, {190, 0, 0}).empty());
}

TEST(RoadMap, TheTownsLampsTreesBenchesAndFencesStandOffItsCarriageways) {
  test::TestEngine engine{{.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content"}};
  ASSERT_TRUE(engine->LoadSceneNow("Gameplay"));
  const RoadMap roads = RoadMap::Of(engine->GetActiveScene());
  // The street's two ends, the side streets' four ends, the drive's two.
  EXPECT_EQ(roads.JunctionCount(), 8u);
  const std::string scenery[] = {"town/tree", "town/pine", "town/street-lamp", "town/bench", "town/fence"};
  int seen = 0;
  for (MeshRenderer* r : engine->GetActiveScene().FindComponents<MeshRenderer>(true)) {
    if (std::find(std::begin(scenery), std::end(scenery), r->model) == std::end(scenery)) continue;
    ++seen;
    const glm::vec3 at = r->GetGameObject().GetTransform().GetPosition();
    // A carriageway is 8 m wide.
    EXPECT_GT(roads.DistanceFrom(at), 4.0f) << r->GetGameObject().GetPath() << " stands on a road";
  }
  EXPECT_GT(seen, 30);
}

}  // namespace
}  // namespace hearth
