// Ambient life: the dog's circuit, the restaurant scene, a character that
// changes animations behind fades, the get-in button zone and the zone that
// hides the other family members.
#include <gtest/gtest.h>

#include <set>

#include "engine/animation/Animation.h"
#include "engine/navigation/Navigation.h"
#include "engine/ui/Widgets.h"
#include "scripts/family/DogWalk.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/family/RandomAnims.h"
#include "scripts/level/EyeCutScene.h"
#include "tests/support/TalkZones.h"

namespace hearth {
namespace {

// Shared base for the tests below: scene lookup and trigger helpers come from TalkZones, and
// timing is measured in frames or on the engine's game clock, so results don't depend on how fast
// the machine runs.
class Ambient : public test::TalkZones {
 protected:
  // Runs frames until `done` holds; the number of frames, or -1 within `limit`.
  template <class F>
  int FramesUntil(F done, int limit = 3000) {
    // The frame runs before the check, so the result is at least 1 even if the condition already
    // held. With 60 frames to the second the default limit is 50 seconds of game time.
    for (int n = 1; n <= limit; ++n) {
      engine.Frame();
      if (done()) return n;
    }
    return -1;
  }
  double GameTime() { return engine->GetClock().time; }
};

// Reads the dog's state through two components: where its walker is heading and which clip its
// Animation plays.
class DogCircuit : public Ambient {
 protected:
  GameObject* Heading() { return Comp<NavMeshTest>("/Ambient/Dog").Destination.Get(); }
  std::string Clip() { return Comp<Animation>("/Ambient/Dog").GetCurrentClip(); }
};

TEST_F(DogCircuit, EachWaypointSendsTheDogToTheNextAndAfterTheLastToTheFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> places;
    std::vector<std::string> heading;  // after each arrival
  };
  for (const Case& c :
       {Case{"three", {"Walk0", "Walk1", "Walk2"}, {"Walk1", "Walk2", "Walk0", "Walk1"}},
        Case{"one", {"Walk0"}, {"Walk0", "Walk0", "Walk0"}}}) {
    // Called by hand because gtest runs SetUp once per test, while each case needs a fresh start.
    // References are therefore looked up after it, inside the loop.
    SetUp();
    DogWalk& walk = Comp<DogWalk>("/Ambient/Dog");
    walk.WalkPlaces.clear();
    for (const std::string& p : c.places) walk.WalkPlaces.emplace_back(&Obj("/Ambient/" + p));
    for (size_t i = 0; i < c.heading.size(); ++i) {
      // The index wraps, so the fourth arrival of the first case (i = 3, three places) is at Walk0
      // again and must send the dog to Walk1. With a single place the dog is sent back to where it
      // already is.
      Enter("/Ambient/" + c.places[i % c.places.size()], "/Ambient/Dog");
      ASSERT_NE(Heading(), nullptr);
      EXPECT_EQ(Heading()->GetName(), c.heading[i]) << c.name << " arrival " << i;
    }
  }
}

TEST_F(DogCircuit, OnlyWaypointsCountAndTheDogStandsIdleTwoSecondsAtEach) {
  Obj("/Family/Daughter").GetTransform().SetPosition({0, 0, 12});
  Enter("/Ambient/Dog", "/Family/Daughter");
  EXPECT_EQ(Heading()->GetName(), "Walk0") << "a member is not a waypoint";
  EXPECT_EQ(Clip(), "run");

  // Two arrivals a second apart: each waits its own 2 seconds.
  Enter("/Ambient/Walk0", "/Ambient/Dog");
  EXPECT_EQ(Clip(), "idle");
  // Both arrival times are kept because the waits overlap: with the first at t and the second at t
  // + 1, they must end at t + 2 and t + 3.
  const double first = GameTime();
  engine.Seconds(1.0);
  Enter("/Ambient/Walk1", "/Ambient/Dog");
  const double second = GameTime();
  FramesUntil([&] { return Clip() == "run"; });
  // A wait ends on a frame boundary, so it may be up to one frame late; the extra 1e-6 absorbs
  // rounding.
  EXPECT_NEAR(GameTime() - first, 2.0, 1.0 / 60 + 1e-6) << "the first wait";
  // The end of the first wait has already set "run". Without putting "idle" back, the next search
  // would stop after one frame and measure about 1 second for the second wait instead of 2.
  Comp<Animation>("/Ambient/Dog").Play("idle");
  FramesUntil([&] { return Clip() == "run"; });
  EXPECT_NEAR(GameTime() - second, 2.0, 1.0 / 60 + 1e-6) << "the second wait";
}

TEST_F(DogCircuit, WithoutWaypointsItIsReportedOnceAndTheDogKeepsItsWay) {
  Comp<DogWalk>("/Ambient/Dog").WalkPlaces.clear();
  Enter("/Ambient/Walk0", "/Ambient/Dog");
  Enter("/Ambient/Walk1", "/Ambient/Dog");
  // Two arrivals but one report: the error must not repeat each time the dog reaches a waypoint.
  EXPECT_EQ(ErrorsWith("/Ambient/Dog: DogWalk.WalkPlaces is empty"), 1);
  EXPECT_EQ(Heading()->GetName(), "Walk0");
  EXPECT_EQ(Clip(), "run");
}

TEST_F(Ambient, TheRestaurantServesThePizzaAfterFourSecondsAndTalksAfterTwenty) {
  // Switched on first, so that finding it inactive further down shows that the scene hid it.
  Obj("/UI/WalkingControls/ControlSet0").SetActive(true);
  Obj("/Ambient/Restaurant").SetActive(true);
  engine.Frame();  // its start
  // Both delays below count from this moment, so the talk begins 16 seconds after the pizza
  // appears, not 20.
  const double start = GameTime();
  GameObject& waiter = Obj("/Ambient/Waiter");
  EXPECT_TRUE(waiter.GetComponent<NavMeshAgent>()->IsEnabled());
  EXPECT_TRUE(waiter.GetComponent<NavMeshTest>()->IsEnabled());
  EXPECT_TRUE(waiter.GetComponent<Animator>()->GetBool("tray"));
  EXPECT_TRUE(IsActive("/UI/EyeBlink"));
  EXPECT_EQ(Comp<EyeCutScene>("/UI/EyeBlink").Statement, "10 Minutes Later");
  EXPECT_FLOAT_EQ(Comp<EyeCutScene>("/UI/EyeBlink").TextTime, 2.0f);
  EXPECT_FALSE(IsActive("/UI/WalkingControls/ControlSet0"));

  FramesUntil([&] { return IsActive("/Ambient/Pizza"); });
  EXPECT_NEAR(GameTime() - start, 4.0, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(IsActive("/Ambient/RestaurantCamera"));
  EXPECT_FALSE(IsActive("/MainCamera"));

  FramesUntil([&] { return IsActive("/UI/ChatBox"); });
  EXPECT_NEAR(GameTime() - start, 20.0, 1.0 / 60 + 1e-6);
  EXPECT_EQ(Comp<Text>("/UI/ChatBox/Line").GetText(), "Only line");
  engine.Seconds(5);
  EXPECT_FALSE(IsActive("/MainCamera")) << "the cameras are not switched back";
  EXPECT_TRUE(IsActive("/Ambient/RestaurantCamera"));
}

class Dancer : public Ambient {
 protected:
  // Seeds before activating the dancer, since its first pick is drawn when it starts. The scene is
  // rebuilt on each call, so one test can compare several starts.
  int StartWithSeed(uint64_t seed) {
    SetUp();
    engine->GetRandom().Seed(seed);
    Obj("/Ambient/Dancer").SetActive(true);
    engine.Frame();
    return Comp<RandomAnims>("/Ambient/Dancer").val;
  }
  std::string State() { return Comp<Animator>("/Ambient/Dancer").GetCurrentStateName(); }
};

TEST_F(Dancer, TheFirstAnimationIsOneOfTheFirstThreeFromTheSeededSource) {
  std::set<int> firsts;
  // The seeds are fixed, so whether 24 of them cover the three picks is the same on every run.
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    int first = StartWithSeed(seed);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 2);
    EXPECT_EQ(State(), "a" + std::to_string(first));
    EXPECT_EQ(StartWithSeed(seed), first) << "the same seed, the same pick";
    firsts.insert(first);
  }
  EXPECT_EQ(firsts.size(), 3u) << "each of the three comes up";
}

TEST_F(Dancer, ItCyclesThroughTheFirstSixBehindFadesOfFortyOneFrames) {
  // Searches for a seed whose first pick is 2, which makes the order below predictable: a3, a4,
  // a5, then the wrap to a0. The last call leaves that dancer running.
  uint64_t seed = 1;
  while (StartWithSeed(seed) != 2) ++seed;
  double shown = GameTime();
  for (const char* next : {"a3", "a4", "a5", "a0", "a1"}) {
    ASSERT_GT(FramesUntil([&] { return IsActive("/UI/Fade"); }), 0);
    EXPECT_NEAR(GameTime() - shown, 4.0, 1.0 / 60 + 1e-6) << next;
    const std::string before = State();
    // Counted exactly rather than with a tolerance: the animation may change only once the fade
    // covers the character. 41 frames are about 0.68 seconds.
    EXPECT_EQ(FramesUntil([&] { return State() != before; }), 41) << next;
    EXPECT_EQ(State(), next);
    // The fade-out has taken its first step from opaque in the same frame.
    EXPECT_FLOAT_EQ(Comp<CanvasGroup>("/UI/Fade").GetAlpha(), 0.975f) << "hidden behind the fade";
    EXPECT_EQ(FramesUntil([&] { return !IsActive("/UI/Fade"); }), 41) << next;
    EXPECT_FLOAT_EQ(Comp<CanvasGroup>("/UI/Fade").GetAlpha(), 0.0f);
    // The next four seconds count from the end of the fade, not from the change of animation, so a
    // full turn is 4 seconds plus two stretches of 41 frames.
    shown = GameTime();
  }
}

TEST_F(Dancer, FewerThanSixAnimationsAreReportedAndTheMissingOnesSkipped) {
  SetUp();
  // Shortened before the dancer is activated, so its start already finds two entries.
  Comp<RandomAnims>("/Ambient/Dancer").anims.resize(2);
  engine->GetRandom().Seed(1);
  Obj("/Ambient/Dancer").SetActive(true);
  engine.Seconds(30);
  EXPECT_EQ(ErrorsWith("RandomAnims.anims has 2 entries, fewer than 6"), 1);
  // The total is checked as well as the message, so a different error raised later by a missing
  // entry would also fail the test.
  EXPECT_EQ(engine->GetContentErrorCount(), 1) << "reported once, then skipped";
}

TEST_F(Ambient, TheGetInButtonShowsWhileThePlayerStandsInTheZoneAndHidesWhenSheLeaves) {
  // Sends a single Stay event per call, as the engine's trigger dispatch would for someone
  // standing in the zone.
  auto stay = [&](const char* who) {
    engine->DispatchTrigger(TriggerPhase::TriggerPhase_Stay, Obj("/Ambient/CarDoor"), Obj(who));
  };
  // She is activated so that her being ignored comes from not being the controlled member, not
  // from being inactive.
  Obj("/Family/Mother").SetActive(true);
  stay("/Family/Mother");
  EXPECT_FALSE(IsActive("/UI/CarInButton")) << "only the controlled member";
  stay("/Family/Daughter");
  EXPECT_TRUE(IsActive("/UI/CarInButton"));
  Exit("/Ambient/CarDoor", "/Family/Mother");
  EXPECT_TRUE(IsActive("/UI/CarInButton"));
  Exit("/Ambient/CarDoor", "/Family/Daughter");
  EXPECT_FALSE(IsActive("/UI/CarInButton"));
  Obj("/UI/CarInButton").SetActive(true);  // shown by another part of the level
  Exit("/Ambient/CarDoor", "/Family/Daughter");
  EXPECT_FALSE(IsActive("/UI/CarInButton")) << "leaving hides it whoever showed it";
}

TEST_F(Ambient, TheHidingZoneTakesAwayOnlyTheOtherMembers) {
  struct Case {
    const char* tag;
    bool hidden;
  };
  // The same object wears each tag in turn, which shows that the zone decides by tag and not by
  // who enters.
  for (Case c : {Case{"OtherPlayers", true}, Case{"Player", false}, Case{"Untagged", false}}) {
    SetUp();
    GameObject& mum = Obj("/Family/Mother");
    // Active beforehand, so an inactive mother afterwards can only be the zone's doing.
    mum.SetActive(true);
    mum.SetTag(c.tag);
    Enter("/Ambient/Backroom", "/Family/Mother");
    EXPECT_EQ(mum.IsActiveSelf(), !c.hidden) << c.tag;
  }
}

}  // namespace
}  // namespace hearth
