// The chain of a level: checkpoints (shown in turn, or handed to the car),
// the waypoint that sends a walker on, and the finish zones on foot and by car.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/CarPlayer.h"
#include "scripts/tasks/NextDestination.h"
#include "tests/support/TalkZones.h"

namespace hearth {
namespace {

// Follows the chain of a level from checkpoint to checkpoint, through the car and the walkers'
// waypoint, to its finish. Most tests report the contacts themselves with Enter and Exit, and one
// lets the physics find the player in the finish zone. Zones that are used up are removed, so the
// tests run a frame before they ask whether one still exists, and tests with several cases load
// the scene again for each.
class Chain : public test::TalkZones {
 protected:
  bool Exists(const std::string& path) { return engine->Find(path) != nullptr; }
  // Counts completions by the log line each one writes, so a level completed twice would show as
  // 2.
  int LevelCompletes() {
    int n = 0;
    for (const std::string& l : engine.Lines("log"))
      if (l.find("\"Where\"") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(Chain, OnlyThePlayerReachesACheckpointAndTheNextOneShows) {
  struct Case {
    const char* tag;
    bool reached;
  };
  // The lower-case tag shows that the comparison minds the case: only the exact Player tag counts.
  for (Case c : {Case{"OtherPlayers", false}, Case{"Untagged", false}, Case{"player", false},
                 Case{"Player", true}}) {
    SetUp();
    // The mother is hidden at the start of the scene and has to be shown before she can enter
    // anything.
    Obj("/Family/Mother").SetActive(true);
    Obj("/Family/Mother").SetTag(c.tag);
    Enter("/Zones/Start", "/Family/Mother");
    engine.Frame();
    EXPECT_EQ(Exists("/Zones/Start"), !c.reached) << c.tag;
    EXPECT_EQ(IsActive("/Zones/Kitchen"), c.reached) << c.tag;
  }
}

TEST_F(Chain, ANoPointCheckpointHandsTheNextOneToTheCar) {
  // This checkpoint is hidden until the one before it has been reached, so it is shown by hand to
  // test it alone.
  Obj("/Zones/Kitchen").SetActive(true);
  Enter("/Zones/Kitchen", "/Family/Daughter");
  engine.Frame();
  EXPECT_FALSE(Exists("/Zones/Kitchen"));
  EXPECT_FALSE(IsActive("/Zones/Driveway")) << "hidden until the player has got in";
  // The car keeps the next checkpoint in temp until the player has got in.
  EXPECT_EQ(Comp<CarPlayer>("/Car").temp.Get(), &Obj("/Zones/Driveway"));
}

TEST_F(Chain, TheHandedOverCheckpointShowsWhenTheGetInIsOver) {
  Obj("/Zones/Kitchen").SetActive(true);
  Enter("/Zones/Kitchen", "/Family/Daughter");
  engine.Frame();
  Comp<CarPlayer>("/Car").EnterInCar();
  const double pressed = engine->GetClock().time;
  // The cap of 200 frames, a little over 3 s, ends the loop if the checkpoint never shows; the
  // assertion after it then fails.
  int frames = 0;
  while (!IsActive("/Zones/Driveway") && frames++ < 200) engine.Frame();
  ASSERT_TRUE(IsActive("/Zones/Driveway"));
  EXPECT_NEAR(engine->GetClock().time - pressed, 1.0, 1.0 / 60 + 1e-6)
      << "at the end of the get-in, a second after the button";
}

TEST_F(Chain, ANoPointCheckpointWithoutACarPlayerIsReported) {
  Destroy(*Obj("/Car").GetComponent<CarPlayer>());
  engine.Frame();
  Obj("/Zones/Kitchen").SetActive(true);
  Enter("/Zones/Kitchen", "/Family/Daughter");
  EXPECT_EQ(ErrorsWith("/Car has no CarPlayer"), 1);
  EXPECT_FALSE(IsActive("/Zones/Driveway"));
}

TEST_F(Chain, AWaypointRedirectsOnlyTheCharacterOfItsExactNameAndEveryTime) {
  struct Case {
    const char* name;    // the waypoint's name field
    const char* passer;  // who walks through
    bool redirected;
  };
  for (Case c :
       {Case{"Mother", "/Family/Mother", true}, Case{"mother", "/Family/Mother", false},
        Case{"Mother", "/Family/Daughter", false}, Case{"Nobody", "/Family/Mother", false}}) {
    SetUp();
    Obj("/Family/Mother").SetActive(true);
    Comp<NextDestination>("/Zones/Hall").name = c.name;
    NavMeshTest& walker = Comp<NavMeshTest>(c.passer);
    // The second pass shows that a waypoint is not used up by the first character it redirects.
    for (int pass = 0; pass < 2; ++pass) {
      // Put back to the waypoint itself before each pass, so a redirect to the porch can be told
      // from one left over.
      walker.Destination = Ref<GameObject>(Obj("/Zones/Hall"));
      Enter("/Zones/Hall", c.passer);
      GameObject* expected = c.redirected ? &Obj("/Zones/Porch") : &Obj("/Zones/Hall");
      EXPECT_EQ(walker.Destination.Get(), expected)
          << c.name << " " << c.passer << " pass " << pass;
      // Ends the contact, so that the next Enter is a new one.
      Exit("/Zones/Hall", c.passer);
    }
    EXPECT_TRUE(Exists("/Zones/Hall")) << "the waypoint stays";
  }
}

TEST_F(Chain, AWaypointsCharacterWithoutAWalkerIsReportedOnce) {
  Obj("/Family/Mother").SetActive(true);
  Destroy(*Obj("/Family/Mother").GetComponent<NavMeshTest>());
  engine.Frame();
  Enter("/Zones/Hall", "/Family/Mother");
  Exit("/Zones/Hall", "/Family/Mother");
  Enter("/Zones/Hall", "/Family/Mother");
  EXPECT_EQ(
      ErrorsWith("/Zones/Hall: /Family/Mother walked into NextDestination but has no NavMeshTest"),
      1);
}

// The finish on foot, through the physics: the player stepping into the zone.
TEST_F(Chain, WithNoDelayTheLevelCompletesOnTheFrameAfterTheFinishIsReached) {
  GameObject& daughter = Obj("/Family/Daughter");
  // She is only moved here; the contact comes from the physics in the frames that follow. The loop
  // allows up to 10 of them and stops at the first one that hides the play GUI.
  daughter.GetTransform().SetPosition(Obj("/Zones/Finish").GetTransform().GetPosition());
  int frames = 0;
  while (IsActive("/UI/TopBar") && frames < 10) {
    engine.Frame();
    ++frames;
  }
  ASSERT_FALSE(IsActive("/UI/TopBar")) << "reaching it hides the play GUI";
  EXPECT_FALSE(CompleteStarted()) << "not in the same frame";
  engine.Frame();
  EXPECT_TRUE(CompleteStarted());
  EXPECT_FALSE(Exists("/Zones/Finish")) << "removed when its sequence ends";
  engine.Seconds(2.1);
  EXPECT_TRUE(IsActive("/UI/Popup/Win"));
  EXPECT_EQ(LevelCompletes(), 1);
}

TEST_F(Chain, ASecondEntryStartsASecondWaitButTheFirstToEndRemovesTheZone) {
  Obj("/Car").SetTag("Player");
  Comp<Canvas>("/DriveCanvas").SetEnabled(true);
  Enter("/Zones/CarFinish", "/Car");
  // 1.0 s and the 0.52 s below make 1.52 s since the first entry, just past the 1.5 s wait, but
  // only 0.52 s since the second.
  engine.Seconds(1.0);
  Exit("/Zones/CarFinish", "/Car");
  Enter("/Zones/CarFinish", "/Car");
  EXPECT_FALSE(CompleteStarted());
  engine.Seconds(0.52);
  EXPECT_TRUE(CompleteStarted()) << "1.5 s after the first entry";
  EXPECT_FALSE(Exists("/Zones/CarFinish"));
  // Passes the 2.5 s mark at which the second wait would have completed the level again.
  engine.Seconds(4.0);
  EXPECT_EQ(LevelCompletes(), 1) << "the second wait ended with the zone";
}

TEST_F(Chain, AFinishByCarBrakesItAndHidesItsControlsOneOnFootDoesNot) {
  struct Case {
    const char* zone;
    float drag;
    bool dashboard;
  };
  // The car enters both zones, so the difference comes from the zone and not from who enters. The
  // car finish sets the drag to 6 and hides the dashboard; the one on foot leaves 0.05 and the
  // dashboard on.
  for (Case c : {Case{"/Zones/CarFinish", 6.0f, false}, Case{"/Zones/Finish", 0.05f, true}}) {
    SetUp();
    Obj("/Car").SetTag("Player");
    Comp<Canvas>("/DriveCanvas").SetEnabled(true);
    Enter(c.zone, "/Car");
    EXPECT_FLOAT_EQ(Comp<Rigidbody>("/Car").GetDrag(), c.drag) << c.zone;
    EXPECT_EQ(Comp<Canvas>("/DriveCanvas").IsEnabled(), c.dashboard) << c.zone;
    EXPECT_FALSE(IsActive("/UI/TopBar")) << c.zone;
    // Covers the car finish's wait of 1.5 s; the finish on foot has no delay.
    engine.Seconds(1.6);
    EXPECT_TRUE(CompleteStarted()) << c.zone << ": the level completes either way";
  }
}

TEST_F(Chain, OtherMembersWalkingIntoAFinishChangeNothing) {
  Obj("/Family/Mother").SetActive(true);
  Enter("/Zones/Finish", "/Family/Mother");
  // The finish on foot completes on the frame after it is reached, so half a second is ample to
  // show that nothing started.
  engine.Seconds(0.5);
  EXPECT_TRUE(IsActive("/UI/TopBar"));
  EXPECT_FALSE(CompleteStarted());
  EXPECT_TRUE(Exists("/Zones/Finish"));
}

}  // namespace
}  // namespace hearth
