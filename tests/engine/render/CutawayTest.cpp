// A cutaway hides a building's roof while the player is inside its walls
// and shows it again when they leave; nobody else opens it.
#include <gtest/gtest.h>

#include "engine/render/Cutaway.h"
#include "engine/render/Render.h"
#include "tests/scripts/level/GameplayScene.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

class CutawayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* scene = R"(
objects:
  - name: Roof
    position: [10, 0, 0]
    components:
      - MeshRenderer: {model: house/roof}
      - Cutaway: {size: [10, 6, 10], center: [0, 2, 0]}
    children:
      - {name: Chimney, position: [2, 4, 2], components: [{MeshRenderer: {shape: box}}]}
  - {name: Walker, tag: Player, position: [0, 0, 0]}
  - {name: Neighbour, tag: OtherPlayers, position: [10, 0, 0]}
)";
    ASSERT_TRUE(engine->LoadSceneFileNow(test::WriteFile(dir.Path(), "roof.yaml", scene)));
    walker = engine->Find("/Walker");
    ASSERT_NE(walker, nullptr);
  }
  bool RoofShown() {
    const bool roof = engine.Comp<MeshRenderer>("/Roof").IsEnabled();
    EXPECT_EQ(roof, engine.Comp<MeshRenderer>("/Roof/Chimney").IsEnabled()) << "children follow";
    return roof;
  }
  test::TempDir dir;
  test::TestEngine engine;
  GameObject* walker = nullptr;
};

TEST_F(CutawayFixture, TheRoofGoesWhileThePlayerIsInsideAndComesBackWhenTheyLeave) {
  struct Step {
    glm::vec3 at;
    bool shown;
  };
  const Step steps[] = {
      {{0, 0, 0}, true},       // outside, with someone else indoors
      {{4.5f, 0, 3}, true},    // a step short of the west wall
      {{5.5f, 0, 3}, false},   // indoors, by the wall
      {{10, 4.9f, 0}, false},  // upstairs, under the roof
      {{10, 5.1f, 0}, true},   // on the roof
      {{16, 0, 0}, true},      // out of the east side
  };
  for (const Step& s : steps) {
    walker->GetTransform().SetPosition(s.at);
    engine.Frame();
    EXPECT_EQ(RoofShown(), s.shown) << s.at.x << ", " << s.at.y << ", " << s.at.z;
  }
}

TEST_F(CutawayFixture, ARoofDestroyedWhileHiddenLeavesNothingBehind) {
  // Its renderer switched off by the cutaway must not come back to life on
  // the way out (the frame's motion tracking would then read freed memory).
  walker->GetTransform().SetPosition({10, 0, 0});
  engine.Frame();
  ASSERT_FALSE(RoofShown());
  engine->Destroy(engine.Obj("/Roof"));
  engine.Frames(3);
}

class HouseRoof : public test::GameplayScene {};

TEST_F(HouseRoof, TheCamerasSeeIntoTheHouseWhileThePlayerIsInItOnly) {
  // Level 3 starts in the living room, level 11 by the car on the road.
  for (auto [level, shown] : {std::pair{3, false}, std::pair{11, true}}) {
    SetUp();
    Start(level, 1);
    engine.Seconds(0.5);
    EXPECT_EQ(engine.Comp<MeshRenderer>("/House/Roof").IsEnabled(), shown) << "level " << level;
  }
}

// The opening film looks into the house from above: the roof is cut away all
// through it, and stays away once the daughter, up and inside, is the player.
TEST_F(HouseRoof, TheFilmSeesTheFamilyAsleepThroughTheCutAwayRoof) {
  Start(0);
  for (double at : {1.0, 10.0, 17.9, 19.5, 21.0}) {
    while (GameTime() < at) engine.Frame();
    EXPECT_FALSE(engine.Comp<MeshRenderer>("/House/Roof").IsEnabled()) << at << " s";
  }
}

}  // namespace
}  // namespace hearth
