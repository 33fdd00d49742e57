// The door manager, interior and exterior doors and the shop's sliding door,
// in tests/fixtures/doors.yaml.
#include <gtest/gtest.h>

#include <functional>

#include "engine/animation/Animation.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/services/Minimap.h"
#include "scripts/doors/DoorManager.h"
#include "scripts/doors/DoorRules.h"
#include "scripts/doors/InsideDoor.h"
#include "scripts/doors/OutsideDoor.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/RPGCamera.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Runs the door scripts in a loaded scene by moving tagged characters in and out of trigger
// volumes. A door's stay report hands the door and the player to DoorManager and shows the button;
// the button's click starts the walk-through, which takes the player's controls and gives them
// back later. Leaving hides the button and clears part of what the manager holds. Contacts are
// reported in physics steps, so a Place shows no effect until a Step or Enter, and times are read
// from the engine's game clock.
class Doors : public ::testing::Test {
 public:
  // Some tests with a table of cases call this again to reload the scene between cases. The engine
  // object stays, and so do the lines it has logged.
  void SetUp() override {
    ASSERT_TRUE(engine->LoadSceneFileNow(std::filesystem::path(HEARTH_FIXTURES) / "doors.yaml"));
    engine.Frame();
  }

  GameObject& Obj(const std::string& path) { return engine.Obj(path); }
  template <class T>
  T& Comp(const std::string& path) {
    return engine.Comp<T>(path);
  }
  DoorManager& DM() { return Comp<DoorManager>("/DoorManager"); }
  GameObject& Daughter() { return Obj("/Family/Daughter"); }
  void Place(const std::string& path, glm::vec3 at) { Obj(path).GetTransform().SetPosition(at); }
  bool Open(const std::string& leaf, const char* param) {
    return Comp<Animator>(leaf).GetBool(param);
  }
  bool ButtonShown() { return Obj("/UI/DoorButton").IsActiveSelf(); }
  BoxCollider& Trigger(const std::string& door) { return *doors::TriggerVolume(Obj(door)); }
  // One physics step (frames of 0.02 s; a frame that the clock's rounding
  // leaves short of a step is followed by another).
  void Step() {
    double reached = engine->GetClock().fixedTime;
    while (engine->GetClock().fixedTime == reached) engine.Frame(0.02f);
  }
  // The steps of a trigger contact's enter and its first stay.
  void Enter() {
    // One Step is not enough to bring up the button, which comes with the stay and not with the
    // enter.
    Step();
    Step();
  }
  // Game seconds from now until `done` holds, checked after each frame; -1 if never within `limit`.
  double SecondsUntil(const std::function<bool()>& done, double limit = 10.0) {
    // The condition is first looked at after one frame, so something already true still costs a
    // frame's time. A timeout gives -1, which fails a caller's EXPECT_NEAR on the expected delay.
    double start = engine->GetClock().time;
    while (engine->GetClock().time - start < limit) {
      engine.Frame();
      if (done()) return engine->GetClock().time - start;
    }
    return -1.0;
  }
  bool TrioOn(GameObject& member) {
    return member.GetComponent<PlayerMove>()->IsEnabled() &&
           member.GetComponent<PlayerInputControllerC>()->IsEnabled() &&
           member.GetComponent<PlayerAnimationC>()->IsEnabled();
  }
  // Not the opposite of TrioOn: with one or two of the three switched on, both return false.
  bool TrioOff(GameObject& member) {
    return !member.GetComponent<PlayerMove>()->IsEnabled() &&
           !member.GetComponent<PlayerInputControllerC>()->IsEnabled() &&
           !member.GetComponent<PlayerAnimationC>()->IsEnabled();
  }
  // Stands the daughter in the front trigger of the hall door until the button shows.
  void AtHallDoor() {
    Place("/Family/Daughter", {0, 0, 3});
    Enter();
    ASSERT_TRUE(ButtonShown());
  }
  // The click is only queued; the frame delivers it, so checks right after this call see the
  // walk-through already begun.
  void PressDoorButton() {
    engine->GetInput().QueueClick("/UI/DoorButton");
    engine.Frame();
  }
  float Xspeed() { return Comp<RPGCamera>("/MainCamera").xSpeed; }

  // Times are seen at whole frames, so an event can look up to 1/60 s off; the tiny rest is for
  // rounding.
  static constexpr double kFrameSlack = 1.0 / 60.0 + 1e-6;
  test::TestEngine engine{{.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content"}};
};

// The two trigger volumes overlap at x = -11, while -12.5 lies in A alone and -9.5 in B alone.
constexpr glm::vec3 kInA{-12.5f, 0, -8};
constexpr glm::vec3 kInBoth{-11, 0, -8};
constexpr glm::vec3 kInB{-9.5f, 0, -8};

TEST_F(Doors, TheDoorThatReportsAStayLastIsTheCurrentDoor) {
  struct Case {
    const char* name;
    glm::vec3 at;
    bool aOn, bOn;  // trigger volumes switched on
    const char* current;
  };
  // The cases share one scene, and the expected door alternates A, B, A, B. Each case must
  // therefore replace what the one before it left in the manager.
  const Case cases[] = {
      {"in A only", kInA, true, true, "/Pair/DoorA"},
      {"in B only", kInB, true, true, "/Pair/DoorB"},
      {"in both, B switched off", kInBoth, true, false, "/Pair/DoorA"},
      {"in both, A switched off", kInBoth, false, true, "/Pair/DoorB"},
  };
  for (const Case& c : cases) {
    Trigger("/Pair/DoorA").SetEnabled(c.aOn);
    Trigger("/Pair/DoorB").SetEnabled(c.bOn);
    Place("/Family/Daughter", c.at);
    // When she comes from the other door, the first step holds that door's leave and this one's
    // enter; the stay that fills the manager comes in the second.
    Step();
    Step();
    GameObject& door = Obj(c.current);
    InsideDoor& d = *door.GetComponent<InsideDoor>();
    EXPECT_EQ(DM().DoorCollider.Get(), &door) << c.name;
    EXPECT_EQ(DM().DoorAnim.Get(), d.DoorAnim.Get()) << c.name;
    EXPECT_EQ(DM().DoorOpenPosition.Get(), d.ObjPosition.Get()) << c.name;
    EXPECT_EQ(DM().Player.Get(), &Daughter()) << c.name;
    EXPECT_TRUE(ButtonShown()) << c.name;
  }
}

// Seated by a door (her movement off, as the seats leave it) she is not
// offered it; up again, she is.
TEST_F(Doors, ASeatedMemberIsNotOfferedTheDoor) {
  Daughter().GetComponent<PlayerMove>()->SetEnabled(false);
  Place("/Family/Daughter", {0, 0, 3});
  Enter();
  EXPECT_FALSE(ButtonShown());
  Daughter().GetComponent<PlayerMove>()->SetEnabled(true);
  // She is already inside the trigger, so no new enter is needed: the next stay looks at her
  // movement again.
  Step();
  EXPECT_TRUE(ButtonShown());
}

TEST_F(Doors, LeavingOneOfTwoDoorsHidesTheButtonUntilTheOtherReportsAgain) {
  Place("/Family/Daughter", kInBoth);
  Step();
  Step();
  Place("/Family/Daughter", kInB);
  Step();  // B's stay, then A's leave in the same step
  // A's leave wipes what B's stay has just written, though she still stands in B. It clears
  // DoorAnim and DoorOpenPosition, while DoorCollider keeps the B that the stay put there. One
  // step later B reports without a leave after it, and the fields come back.
  EXPECT_FALSE(ButtonShown());
  EXPECT_EQ(DM().DoorAnim.Get(), nullptr);
  EXPECT_EQ(DM().DoorOpenPosition.Get(), nullptr);
  EXPECT_EQ(DM().DoorCollider.Get(), &Obj("/Pair/DoorB")) << "the door object is never cleared";
  EXPECT_EQ(DM().Player.Get(), &Daughter()) << "nor the player";
  Step();
  EXPECT_TRUE(ButtonShown());
  EXPECT_EQ(DM().DoorAnim.Get(), &Comp<Animator>("/Pair/LeafB"));
  EXPECT_EQ(DM().DoorOpenPosition.Get(), &Obj("/Pair/StartB"));
  // Out of both: the manager keeps its door object and player.
  Place("/Family/Daughter", {-11, 0, 0});
  Step();
  EXPECT_FALSE(ButtonShown());
  EXPECT_EQ(DM().DoorCollider.Get(), &Obj("/Pair/DoorB"));
  EXPECT_EQ(DM().Player.Get(), &Daughter());
}

TEST_F(Doors, WhatOpensADoorOnEntryByTag) {
  struct Case {
    const char* tag;
    bool opens;
    bool enables;  // the door's Enables switched on at once
  };
  const Case cases[] = {
      {"OtherPlayers", true, false},
      {"TCam", true, true},
      {"Player", false, false},  // the player acts only through stay and leave
      {"Untagged", false, false},
  };
  for (const Case& c : cases) {
    // An opened leaf or a switched-on room would otherwise carry over into the next tag's checks.
    SetUp();
    GameObject& dolly = Obj("/Camera Dolly");
    dolly.SetTag(c.tag);
    Place("/Camera Dolly", {-12.5f, 1, -8});
    Step();
    EXPECT_EQ(Open("/Pair/LeafA", "Iopen"), c.opens) << c.tag;
    EXPECT_EQ(Obj("/Rooms/ByA").IsActiveSelf(), c.enables) << c.tag;
  }
}

TEST_F(Doors, ANonPlayerMemberClosesTheDoorFourSecondsAfterEachEntryAndSwitchesItsTriggerOn) {
  auto now = [&] { return engine->GetClock().time; };
  GameObject& dolly = Obj("/Camera Dolly");
  dolly.SetTag("OtherPlayers");
  Place("/Camera Dolly", {-12.5f, 1, -8});
  Step();
  double firstEntry = now();
  ASSERT_TRUE(Open("/Pair/LeafA", "Iopen"));
  // It leaves and comes back 2 s after its first entry.
  Place("/Camera Dolly", {-20, 1, -8});
  // These 1.98 s and the 0.02 s Step below put the second entry 2 s after the first. The two
  // closes are then due 4 s and 6 s after the first entry.
  engine.Seconds(1.98, 0.02f);
  Place("/Camera Dolly", {-12.5f, 1, -8});
  Step();
  double secondEntry = now();
  Trigger("/Pair/DoorA").SetEnabled(false);  // as a walk-through would
  SecondsUntil([&] { return !Open("/Pair/LeafA", "Iopen"); });
  EXPECT_NEAR(now() - firstEntry, 4.0, kFrameSlack) << "closed 4 s after the first entry";
  EXPECT_TRUE(Trigger("/Pair/DoorA").IsEnabled()) << "and its trigger volume is back on";
  // The second entry's own close comes 4 s after it.
  Comp<Animator>("/Pair/LeafA").SetBool("Iopen", true);
  SecondsUntil([&] { return !Open("/Pair/LeafA", "Iopen"); });
  EXPECT_NEAR(now() - secondEntry, 4.0, kFrameSlack);
}

TEST_F(Doors, ATCamObjectOpensTheDoorAgainAfterTwoSecondsAndClosesItAfterThree) {
  Obj("/Rooms/Back").SetActive(false);
  Obj("/Rooms/Front").SetActive(true);
  Place("/Camera Dolly", {0, 1, 3.5f});  // in the hall door's front trigger, no player near
  Step();
  EXPECT_TRUE(Open("/HallDoor/LeafLeft", "Iopen"));
  EXPECT_TRUE(Obj("/Rooms/Back").IsActiveSelf()) << "Enables, without the minimap test";
  EXPECT_TRUE(Obj("/Rooms/Front").IsActiveSelf()) << "Disables are never touched";
  EXPECT_FALSE(ButtonShown());
  // Shut by hand, or the reopening at 2 s would not show. The second wait starts at that
  // reopening, so a close 3 s after the entry comes 1.0 s later.
  Comp<Animator>("/HallDoor/LeafLeft").SetBool("Iopen", false);
  double reopened = SecondsUntil([&] { return Open("/HallDoor/LeafLeft", "Iopen"); });
  EXPECT_NEAR(reopened, 2.0, kFrameSlack);
  double closed = SecondsUntil([&] { return !Open("/HallDoor/LeafLeft", "Iopen"); });
  EXPECT_NEAR(closed, 1.0, kFrameSlack);
}

TEST_F(Doors, TheWalkThroughTakesControlForOneAndAHalfSecondsAndCrossesTheDoorway) {
  AtHallDoor();
  GameObject& her = Daughter();
  Animator& anim = Comp<Animator>("/Family/Daughter");
  PressDoorButton();
  EXPECT_FALSE(Obj("/UI/Joystick").IsActiveSelf());
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(Trigger("/HallDoor/Front").IsEnabled());
  EXPECT_TRUE(anim.GetApplyRootMotion());
  EXPECT_TRUE(anim.GetBool("walk"));
  EXPECT_TRUE(TrioOff(her));
  EXPECT_FLOAT_EQ(Xspeed(), 0.0f);
  EXPECT_TRUE(Open("/HallDoor/LeafLeft", "Iopen"));
  EXPECT_TRUE(engine.HasLine("log", "\"message\":\"Enable\""));
  EXPECT_TRUE(Obj("/Rooms/Back").IsActiveSelf()) << "the minimap tracks her: lists applied";
  EXPECT_FALSE(Obj("/Rooms/Front").IsActiveSelf());
  EXPECT_LT(her.GetTransform().GetPosition().z, 3.0f) << "placed at the start point, 1.2 m out";

  double back = SecondsUntil([&] { return TrioOn(her); });
  // The 1.5 s run from the press, and the frame that PressDoorButton ran is taken off: 1.5 -
  // 0.0167 is about 1.483 s.
  EXPECT_NEAR(back, 1.5 - 1.0 / 60, kFrameSlack);
  EXPECT_TRUE(Obj("/UI/Joystick").IsActiveSelf());
  EXPECT_FALSE(anim.GetApplyRootMotion());
  EXPECT_FALSE(anim.GetBool("walk"));
  EXPECT_EQ(anim.GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(Xspeed(), 120.0f);
  EXPECT_TRUE(Trigger("/HallDoor/Front").IsEnabled());
  EXPECT_FALSE(Open("/HallDoor/LeafLeft", "Iopen"));
  // Root motion carries her from the start point below z = 3 to beyond 4.5 while her own movement
  // scripts are off.
  EXPECT_GT(her.GetTransform().GetPosition().z, 4.5f) << "her walk took her through the doorway";
  // She stands in the back trigger now: the next stay shows the button for the way back.
  Step();
  EXPECT_TRUE(ButtonShown());
  EXPECT_EQ(DM().DoorCollider.Get(), &Obj("/HallDoor/Back"));
}

TEST_F(Doors, TheLeavesSwingOnTheirHingesAndBack) {
  Transform& leaf = Obj("/HallDoor/LeafLeft").GetTransform();
  Transform& other = Obj("/HallDoor/LeafRight").GetTransform();
  Comp<Animator>("/HallDoor/LeafLeft").SetBool("Iopen", true);
  engine.Seconds(0.25);
  float half = leaf.GetLocalEulerAngles().y;
  engine.Seconds(0.4);
  // Angles are read within 0 to 360, so a swing of -95 from 0 reads 265, while the right leaf's
  // +95 reads 95. That is why the value on the way lies above 265.
  EXPECT_NEAR(leaf.GetLocalEulerAngles().y, 265.0f, 0.5f) << "95 degrees into the back room";
  EXPECT_NEAR(other.GetLocalEulerAngles().y, 95.0f, 0.5f) << "the other leaf follows the first";
  EXPECT_GT(half, 265.0f) << "on the way";
  EXPECT_LT(half, 355.0f);
  glm::vec3 panel = Obj("/HallDoor/LeafLeft/Panel").GetTransform().GetPosition();
  EXPECT_GT(panel.z, 4.3f) << "the panel stands in the back room, out of the doorway";
  EXPECT_NEAR(panel.x, -0.72f, 0.05f) << "along the jamb";
  Comp<Animator>("/HallDoor/LeafLeft").SetBool("Iopen", false);
  engine.Seconds(0.65);
  for (Transform* t : {&leaf, &other}) {
    // Shut can read as a little above 0 or a little below 360, so both ends are allowed.
    float closed = t->GetLocalEulerAngles().y;
    EXPECT_TRUE(closed < 0.5f || closed > 359.5f) << closed;
  }
}

TEST_F(Doors, WithTheMinimapOnAnotherObjectTheListsStayButTheWalkAndTheLogLineHappen) {
  // The map follows her otherwise; pointing it elsewhere makes the walk-through skip the room
  // lists, while leaf, walk and log line go on as before.
  Comp<Minimap>("/UI/Map").SetTarget(&Obj("/MainCamera"));
  AtHallDoor();
  PressDoorButton();
  EXPECT_TRUE(engine.HasLine("log", "\"message\":\"Enable\""));
  EXPECT_FALSE(Obj("/Rooms/Back").IsActiveSelf());
  EXPECT_TRUE(Obj("/Rooms/Front").IsActiveSelf());
  EXPECT_TRUE(Open("/HallDoor/LeafLeft", "Iopen"));
  EXPECT_TRUE(TrioOff(Daughter()));
  engine.Seconds(1.6);
  EXPECT_TRUE(TrioOn(Daughter()));
  EXPECT_FALSE(Open("/HallDoor/LeafLeft", "Iopen"));
}

// The manager runs the same 1.5 s walk for both kinds of door. For this kind it sets Oopen instead
// of Iopen and still applies the room lists, but leaves out the "Enable" line.
TEST_F(Doors, TheManagerTreatsAnExteriorDoorByItsOopenAndWritesNoLogLine) {
  Place("/Family/Daughter", {10, 0, -9});
  Enter();
  ASSERT_EQ(DM().DoorCollider.Get(), &Obj("/FrontDoor/Front"));
  PressDoorButton();
  EXPECT_TRUE(Open("/FrontDoor/LeafLeft", "Oopen"));
  EXPECT_FALSE(engine.HasLine("log", "\"message\":\"Enable\""));
  EXPECT_TRUE(Obj("/Rooms/Back").IsActiveSelf());
  EXPECT_FALSE(Obj("/Rooms/Front").IsActiveSelf());
  double back = SecondsUntil([&] { return TrioOn(Daughter()); });
  EXPECT_NEAR(back, 1.5 - 1.0 / 60, kFrameSlack);
  EXPECT_FALSE(Open("/FrontDoor/LeafLeft", "Oopen"));
}

TEST_F(Doors, AnExteriorDoorsOwnWalkThroughAppliesTheListsAfterAFifthAndEndsAfterTwoSeconds) {
  OutsideDoor& door = Comp<OutsideDoor>("/FrontDoor/Front");
  // Nobody stands at the door in this test, so no contact has filled in a player and both are set
  // by hand.
  door.Player = Ref<GameObject>(&Daughter());
  DM().Player = Ref<GameObject>(&Daughter());  // the list test compares with the manager's player
  door.OpenDoorProccess();
  EXPECT_TRUE(TrioOff(Daughter()));
  EXPECT_FALSE(Trigger("/FrontDoor/Front").IsEnabled());
  EXPECT_TRUE(Open("/FrontDoor/LeafLeft", "Oopen"));
  EXPECT_FLOAT_EQ(Xspeed(), 0.0f);
  EXPECT_TRUE(Obj("/UI/Joystick").IsActiveSelf()) << "the joystick is not touched";
  EXPECT_FALSE(Obj("/Rooms/Back").IsActiveSelf()) << "the lists wait 0.2 s";
  double listed = SecondsUntil([&] { return Obj("/Rooms/Back").IsActiveSelf(); });
  EXPECT_NEAR(listed, 0.2, kFrameSlack);
  EXPECT_FALSE(Obj("/Rooms/Front").IsActiveSelf());
  double back = SecondsUntil([&] { return TrioOn(Daughter()); });
  // The second wait starts where the first ended, so the two add up to the time since the call:
  // about 0.2 + 1.8 = 2.0 s.
  EXPECT_NEAR(listed + back, 2.0, kFrameSlack);
  EXPECT_EQ(Comp<Animator>("/Family/Daughter").GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(Xspeed(), 120.0f);
  EXPECT_TRUE(Trigger("/FrontDoor/Front").IsEnabled());
  EXPECT_FALSE(Open("/FrontDoor/LeafLeft", "Oopen"));
}

TEST_F(Doors, LeavingAnExteriorDoorEmptiesItsOwnPlayerButNotTheManagers) {
  OutsideDoor& door = Comp<OutsideDoor>("/FrontDoor/Front");
  door.Player = Ref<GameObject>(&Daughter());
  Place("/Family/Daughter", {10, 0, -9});
  Enter();
  Place("/Family/Daughter", {10, 0, -14});
  Step();
  EXPECT_EQ(door.Player.Get(), nullptr);
  EXPECT_EQ(DM().Player.Get(), &Daughter());
}

TEST_F(Doors, PressesWithoutADoorOrAPlayerAreReportedOnceAndChangeNothing) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument so that the table can hold lambdas without captures. This
    // needs the fixture's members to be public, as a test may not reach protected ones through a
    // Doors&.
    std::function<void(Doors&)> press;
    const char* error;
  };
  const Case cases[] = {
      {"the button before any door",
       [](Doors& t) {
         t.DM().OpenDoorProccess();
         t.DM().OpenDoorProccess();
       },
       "DoorManager.Player is not assigned"},
      {"the button after leaving the door",
       [](Doors& t) {
         // Leaving keeps the manager's player but clears its door position, so this press gets
         // past the player check and stops at the next one.
         t.Place("/Family/Daughter", kInA);
         t.Enter();
         t.Place("/Family/Daughter", {-11, 0, 0});
         t.Step();
         t.DM().OpenDoorProccess();
         t.DM().OpenDoorProccess();
       },
       "DoorManager.DoorOpenPosition is not assigned"},
      {"the exterior door's own walk-through without its player",
       [](Doors& t) {
         t.Comp<OutsideDoor>("/FrontDoor/Front").OpenDoorProccess();
         t.Comp<OutsideDoor>("/FrontDoor/Front").OpenDoorProccess();
       },
       "OutsideDoor.Player is not assigned"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Reports from earlier cases are still in the log, so the count below starts from here.
    size_t before = engine.Lines("content_error").size();
    c.press(*this);
    // 2.5 s outlasts both walk-throughs, 1.5 s and 2 s, so a change made late would show in the
    // checks below.
    engine.Seconds(2.5);
    std::vector<std::string> lines = engine.Lines("content_error");
    int reports = 0;
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].find(c.error) != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1) << c.name;
    EXPECT_TRUE(TrioOn(Daughter())) << c.name;
    EXPECT_TRUE(Obj("/UI/Joystick").IsActiveSelf()) << c.name;
    EXPECT_FLOAT_EQ(Xspeed(), 120.0f) << c.name;
    EXPECT_TRUE(Trigger("/FrontDoor/Front").IsEnabled()) << c.name;
  }
}

TEST_F(Doors, AWalkerPassesTheHallDoorwayAndTheDoorOpensForHer) {
  GameObject& mom = Obj("/Family/Mother");
  NavMeshTest& walker = *mom.GetComponent<NavMeshTest>();
  walker.Destination = Ref<GameObject>(&Obj("/Spots/BeyondHall"));
  walker.SetEnabled(true);
  mom.GetComponent<NavMeshAgent>()->SetEnabled(true);
  double opened = SecondsUntil([&] { return Open("/HallDoor/LeafLeft", "Iopen"); }, 20);
  ASSERT_GT(opened, 0.0) << "she reached the door";
  double closed = SecondsUntil([&] { return !Open("/HallDoor/LeafLeft", "Iopen"); });
  // The close is timed from the entry, which a physics step reports, so one step of 0.02 s is
  // added to the frame's slack.
  EXPECT_NEAR(closed, 4.0, kFrameSlack + 0.02);
  engine.Seconds(12);
  EXPECT_GT(mom.GetTransform().GetPosition().z, 6.0f) << "through the doorway";
  EXPECT_FALSE(walker.IsEnabled()) << "arrived";
}

TEST_F(Doors, TheShopDoorStandsOpenForEachVisitorInTurnAndForTwoTogether) {
  Animator& leaf = Comp<Animator>("/ShopDoor/PanelLeft");
  // In turn: the daughter, then the mother.
  Place("/Family/Daughter", {0, 0, -14});
  Enter();
  EXPECT_TRUE(leaf.GetBool("OpenDoor"));
  Place("/Family/Daughter", {0, 0, -20});
  Step();
  EXPECT_FALSE(leaf.GetBool("OpenDoor"));
  Place("/Family/Mother", {0.5f, 0, -13});
  Enter();
  EXPECT_TRUE(leaf.GetBool("OpenDoor"));
  // Together: one leaves, the door is closed for a step and the other's stay opens it again.
  Place("/Family/Daughter", {-0.5f, 0, -14});
  Enter();
  Place("/Family/Daughter", {0, 0, -20});
  Step();
  // The leave shuts the door without asking who is still inside, and the mother's next stay opens
  // it again. The shut state lasts a single step, so a longer wait would miss it.
  EXPECT_FALSE(leaf.GetBool("OpenDoor"));
  Step();
  EXPECT_TRUE(leaf.GetBool("OpenDoor"));
  Place("/Family/Mother", {0, 0, -20});
  Step();
  EXPECT_FALSE(leaf.GetBool("OpenDoor"));
  // Other tags do nothing.
  Obj("/Camera Dolly").SetTag("Untagged");
  // Both family members are outside by now, so an open door could only come from the dolly.
  Place("/Camera Dolly", {0, 1, -14});
  Enter();
  EXPECT_FALSE(leaf.GetBool("OpenDoor"));
}

TEST_F(Doors, TheShopPanelsSlideApartAndBack) {
  Transform& left = Obj("/ShopDoor/PanelLeft").GetTransform();
  Transform& right = Obj("/ShopDoor/PanelRight").GetTransform();
  Place("/Family/Daughter", {0, 0, -13});
  // The 0.8 s cover the enter as well as the slide. Each panel goes 0.95 to its own side: -0.5 to
  // -1.45 on the left, 0.5 to 1.45 on the right.
  engine.Seconds(0.8);
  EXPECT_NEAR(left.GetPosition().x, -1.45f, 0.01f);
  EXPECT_NEAR(right.GetPosition().x, 1.45f, 0.01f);
  Place("/Family/Daughter", {0, 0, -20});
  engine.Seconds(0.8);
  EXPECT_NEAR(left.GetPosition().x, -0.5f, 0.01f);
  EXPECT_NEAR(right.GetPosition().x, 0.5f, 0.01f);
}

}  // namespace
}  // namespace hearth
