// The walker and the per-level placement of the other family members.
#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "engine/animation/Animation.h"
#include "engine/navigation/Navigation.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/family/OtherPositions.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "tests/support/FamilyHouse.h"

namespace hearth {
namespace {

// Drives the mother's NavMeshTest directly, without the level logic that would normally start a
// walk.
class Walker : public test::FamilyHouse {
 protected:
  // Sends the mother to `spot` by the walker alone, as the Parts that start walks do.
  NavMeshTest& Walk(const std::string& spot) {
    GameObject& mom = Obj("/Family/Mother");
    NavMeshTest& w = Comp<NavMeshTest>("/Family/Mother");
    w.Destination = Ref<GameObject>(Obj(spot));
    // The destination is set before the walker and its agent are switched on, so the first frame
    // has a target. Both need enabling on each call because arrival switches both off.
    w.SetEnabled(true);
    mom.GetComponent<NavMeshAgent>()->SetEnabled(true);
    return w;
  }
  Animator& MomAnim() { return Comp<Animator>("/Family/Mother"); }
};

TEST_F(Walker, WalksWithWalkSetAndStopsBetweenOneAndTwoUnitsAway) {
  NavMeshTest& w = Walk("/Spots/Hall");
  engine.Frame();
  EXPECT_TRUE(MomAnim().GetBool("walk"));
  // Shows that the walk starts outside the stopping range, so the arrival checked below comes from
  // walking there.
  EXPECT_GT(w.distance, 2.0f);
  engine.Seconds(20);
  EXPECT_FALSE(w.IsEnabled()) << "switched itself off on arrival";
  EXPECT_FALSE(Comp<NavMeshAgent>("/Family/Mother").IsEnabled());
  EXPECT_FALSE(MomAnim().GetBool("walk"));
  // The walker stops once the distance is above 1 and at most 2. The lower bound matters as much
  // as the upper one: closer than 1 it doesn't stop, as the test with 0.5 units shows.
  EXPECT_GT(w.distance, 1.0f);
  EXPECT_LE(w.distance, 2.0f);
  EXPECT_GT(Obj("/Family/Mother").GetTransform().GetPosition().z, 4.0f)
      << "she went through the doorway";
}

TEST_F(Walker, ItsFirstStartTakesTheMemberOutOfThePlayersControlsOnce) {
  GameObject& mom = Obj("/Family/Mother");
  mom.GetComponent<PlayerMove>()->SetEnabled(true);
  mom.GetComponent<PlayerInputControllerC>()->SetEnabled(true);
  mom.GetComponent<PlayerAnimationC>()->SetEnabled(true);
  Walk("/Spots/Hall");
  engine.Frame();
  EXPECT_FALSE(mom.GetComponent<PlayerMove>()->IsEnabled());
  EXPECT_FALSE(mom.GetComponent<PlayerInputControllerC>()->IsEnabled());
  EXPECT_FALSE(mom.GetComponent<PlayerAnimationC>()->IsEnabled());
  // Gives the first walk time to end, so that the next call really switches the walker from off to
  // on.
  engine.Seconds(20);
  // Acts as a marker: if the start ran a second time, it would switch this component off again.
  mom.GetComponent<PlayerMove>()->SetEnabled(true);
  Walk("/Spots/Porch");
  engine.Frame();
  EXPECT_TRUE(mom.GetComponent<PlayerMove>()->IsEnabled())
      << "switching it on again does not repeat its start";
}

TEST_F(Walker, StartingInsideTwoUnitsSwitchesOffInTheFirstFrameButInsideOneItKeepsSteering) {
  struct Case {
    const char* name;
    float offset;
    bool stillOn;
  };
  // 1.5 lies in the stopping range between 1 and 2, so the walker goes off at once. 0.5 lies below
  // it, so the walker stays on.
  for (Case c : {Case{"1.5 units away", 1.5f, false}, Case{"0.5 units away", 0.5f, true}}) {
    SetUp();
    glm::vec3 hall = Obj("/Spots/Hall").GetTransform().GetPosition();
    // The offset runs along one axis, so the straight distance to the spot equals the case's
    // number.
    Obj("/Family/Mother").GetTransform().SetPosition(hall - glm::vec3(0, 0, c.offset));
    NavMeshTest& w = Walk("/Spots/Hall");
    engine.Frame();
    EXPECT_EQ(w.IsEnabled(), c.stillOn) << c.name;
    EXPECT_FALSE(MomAnim().GetBool("walk")) << c.name;
    // Ten more frames show that the first frame's outcome lasts: the near case doesn't drift into
    // the stopping range and switch off.
    engine.Frames(10);
    EXPECT_EQ(w.IsEnabled(), c.stillOn) << c.name;
  }
}

TEST_F(Walker, InLevelEightTheyRunAtFiveAndRunStaysSet) {
  // The level is set before the walk starts, so the first frame already chooses running over
  // walking.
  Comp<GameManager>("/GameManager").Level = 8;
  NavMeshTest& w = Walk("/Spots/Hall");
  engine.Frame();
  EXPECT_TRUE(MomAnim().GetBool("run"));
  EXPECT_FALSE(MomAnim().GetBool("walk"));
  EXPECT_FLOAT_EQ(Comp<NavMeshAgent>("/Family/Mother").speed, 5.0f);
  engine.Seconds(12);
  EXPECT_FALSE(w.IsEnabled());
  // Unlike "walk", which arrival clears, "run" outlives the walker, so whatever needs her standing
  // still must clear it.
  EXPECT_TRUE(MomAnim().GetBool("run")) << "the walker never clears run";
}

TEST_F(Walker, TheDogOnlySteersAndNeverStops) {
  NavMeshTest& w = Comp<NavMeshTest>("/Family/Mother");
  // Set before the walker is switched on, so no frame runs with the ordinary stopping rule.
  w.dog = true;
  Walk("/Spots/Hall");
  engine.Seconds(20);
  EXPECT_TRUE(w.IsEnabled());
  EXPECT_FALSE(MomAnim().GetBool("walk"));
  // Since the distance is not measured in this mode, the arrival test has nothing to act on, which
  // is why the walker is still on after 20 seconds.
  EXPECT_FLOAT_EQ(w.distance, 0.0f) << "the dog's distance is never written";
}

// Both components under test do their work in the first frame after being enabled and then raise
// AssignPositions, which marks the work as done.
class Placement : public test::FamilyHouse {};

TEST_F(Placement, OtherPositionsPlacesEachMemberWithASpotOnceAndLeavesTheRest) {
  OtherPositions& p = Comp<OtherPositions>("/References");
  glm::vec3 daughterBefore = Obj("/Family/Daughter").GetTransform().GetPosition();
  // A precondition: the father must begin inactive for his activation below to mean anything.
  ASSERT_FALSE(Obj("/Family/Father").IsActiveSelf());
  p.SetEnabled(true);
  engine.Frame();
  EXPECT_TRUE(p.AssignPositions);
  Transform& son = Obj("/Family/Son").GetTransform();
  EXPECT_NEAR(son.GetPosition().x, -6.0f, 1e-4);
  EXPECT_NEAR(son.GetEulerAngles().y, 180.0f, 1e-3) << "the spot's rotation too";
  EXPECT_TRUE(Obj("/Family/Father").IsActiveSelf()) << "a member with a spot is activated";
  EXPECT_NEAR(Obj("/Family/Father").GetTransform().GetPosition().z, 10.0f, 1e-4);
  // Height is left out of the comparison; x and z are enough to tell that she was not placed.
  glm::vec3 daughterNow = Obj("/Family/Daughter").GetTransform().GetPosition();
  EXPECT_NEAR(daughterNow.x, daughterBefore.x, 1e-4)
      << "a member without a spot stays where she is";
  EXPECT_NEAR(daughterNow.z, daughterBefore.z, 1e-4);
  // Moving the son again and switching the component off and on does not repeat it.
  son.SetPosition({0, 0, -9});
  p.SetEnabled(false);
  p.SetEnabled(true);
  engine.Frame();
  EXPECT_NEAR(son.GetPosition().z, -9.0f, 1e-4);
}

TEST_F(Placement, AnEmptyEntryChangesNothingAndStillCountsAsDone) {
  // Level 0 has an entry, but no member has a spot in it. That differs from level 15 in the next
  // test, which has no entry and is reported.
  Comp<GameManager>("/GameManager").Level = 0;
  OtherPositions& p = Comp<OtherPositions>("/References");
  glm::vec3 son = Obj("/Family/Son").GetTransform().GetPosition();
  p.SetEnabled(true);
  engine.Frame();
  EXPECT_TRUE(p.AssignPositions);
  // Exact equality is right here because the position must not have been written, not merely be
  // close.
  EXPECT_EQ(Obj("/Family/Son").GetTransform().GetPosition(), son);
  EXPECT_FALSE(Obj("/Family/Father").IsActiveSelf());
}

TEST_F(Placement, ALevelWithoutAnEntryIsReportedAndNothingCrashes) {
  Comp<GameManager>("/GameManager").Level = 15;
  OtherPositions& p = Comp<OtherPositions>("/References");
  p.SetEnabled(true);
  engine.Frame();
  // The flag is raised despite the error, so a missing entry counts as handled.
  EXPECT_TRUE(p.AssignPositions);
  EXPECT_TRUE(engine.HasLine("content_error", "OtherPositions.otherPositions has no entry 15"));
}

TEST_F(Placement, OtherDestinationsRetagsActivatesAndSendsTheMemberWalking) {
  GameObject& mom = Obj("/Family/Mother");
  // Deactivated first, so that being active afterwards shows the component did it.
  mom.SetActive(false);
  OtherDestinations& d = Comp<OtherDestinations>("/References");
  d.SetEnabled(true);
  engine.Frame();
  EXPECT_TRUE(d.AssignPositions);
  EXPECT_EQ(mom.GetTag(), "OtherPlayers");
  EXPECT_TRUE(mom.IsActiveSelf());
  NavMeshTest& walker = Comp<NavMeshTest>("/Family/Mother");
  EXPECT_TRUE(walker.IsEnabled());
  EXPECT_TRUE(mom.GetComponent<NavMeshAgent>()->IsEnabled());
  EXPECT_EQ(walker.Destination.Get(), &Obj("/Spots/Hall"));
  EXPECT_FALSE(Obj("/Family/Son").GetComponent<NavMeshTest>()->IsEnabled()) << "no spot, no walk";
}

TEST_F(Placement, ASpotForTheControlledMemberTakesHerOutOfControl) {
  OtherDestinations& d = Comp<OtherDestinations>("/References");
  // Entry 1 is the one in use here, since the daughter's new tag below follows from this change.
  d.otherPositions[1].DaughterPosition = Ref<GameObject>(Obj("/Spots/Porch"));
  d.SetEnabled(true);
  // Two frames because two steps follow each other: the component switches the walker on, and the
  // walker's own first start then switches PlayerMove off.
  engine.Frames(2);
  GameObject& daughter = Obj("/Family/Daughter");
  EXPECT_EQ(daughter.GetTag(), "OtherPlayers");
  EXPECT_FALSE(daughter.GetComponent<PlayerMove>()->IsEnabled());
}

}  // namespace
}  // namespace hearth

namespace hearth {
namespace {

class HouseWalk : public test::FamilyHouse {};

// The scripted walk of tests/fixtures/family_walk_input.yaml: the daughter
// walks through the doorway, then the mother is sent walking to the porch.
TEST_F(HouseWalk, TheDaughterWalksThroughTheDoorwayAndTheMotherArrives) {
  std::vector<std::string> errors;
  auto script =
      InputScript::Load(std::filesystem::path(HEARTH_FIXTURES) / "family_walk_input.yaml", errors);
  // The loader may fail without filling the list, so the first error is read only when there is
  // one.
  ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
  // The script is fed in as input, so the daughter is moved by the same controls a player uses,
  // not by setting her position.
  engine->GetHooks().fillInput = [&](InputState& input) { script->Apply(*engine, input); };
  engine.Seconds(20);
  EXPECT_GT(Obj("/Family/Daughter").GetTransform().GetPosition().z, 5.0f);
  NavMeshTest& mom = Comp<NavMeshTest>("/Family/Mother");
  EXPECT_FALSE(mom.IsEnabled()) << "arrived and switched off";
  EXPECT_LE(mom.distance, 2.0f);
  EXPECT_TRUE(
      engine.HasLine("disable", "\"path\":\"/Family/Mother\",\"component\":\"NavMeshTest\""));
}

}  // namespace
}  // namespace hearth
