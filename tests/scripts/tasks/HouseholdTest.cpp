// The household task zones (PerformTask, KitchenTask, PickTray, SafaiProgram)
// and the seats (SitHere, ChairBack), in tests/fixtures/household.yaml. The
// tests start the contacts themselves, as the physics would report them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/animation/Animation.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/services/Minimap.h"
#include "engine/ui/Widgets.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/tasks/ChairBack.h"
#include "scripts/tasks/KitchenTask.h"
#include "scripts/tasks/PerformTask.h"
#include "scripts/tasks/PickTray.h"
#include "scripts/tasks/Reference.h"
#include "scripts/tasks/SafaiProgram.h"
#include "scripts/tasks/SitHere.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Each test sends a contact straight to a zone with Enter, then steps frames and measures in game
// seconds when the effects show on the props, the UI, the family and the car. SetUp clears the
// static flags, loads the scene and runs a frame before it notes how many content errors there
// are, so ErrorsWith counts later ones only. Tests that loop over cases call SetUp again for a
// fresh scene, so objects and components have to be looked up after that call. Checks made between
// Enter and the next frame cover what a zone does inside the contact itself; anything later goes
// through SecondsUntil or engine.Seconds.
class Household : public ::testing::Test {
 public:
  void SetUp() override {
    GameManager::Run = false;
    PlayerControl::stopControls = false;
    ASSERT_TRUE(
        engine->LoadSceneFileNow(std::filesystem::path(HEARTH_FIXTURES) / "household.yaml"));
    engine.Frame();  // the scene start: the zones find the controller and the Reference
    // Taken after the first frame, so errors from loading and starting the scene are left out of
    // the counts.
    errorsBefore = engine.Lines("content_error").size();
  }
  void TearDown() override {
    GameManager::Run = false;
    PlayerControl::stopControls = false;
  }

  GameObject& Obj(const std::string& path) { return engine.Obj(path); }
  template <class T>
  T& Comp(const std::string& path) {
    return engine.Comp<T>(path);
  }
  bool IsActive(const std::string& path) { return Obj(path).IsActiveSelf(); }
  void Enter(const std::string& zone, const std::string& who) {
    engine->DispatchTrigger(TriggerPhase::TriggerPhase_Enter, Obj(zone), Obj(who));
  }
  double Now() { return engine->GetClock().time; }
  // Game seconds from now until `done` holds (checked after each frame); -1 if never.
  double SecondsUntil(const std::function<bool()>& done, double limit = 12.0) {
    // A frame runs before the first check, so a condition that already holds still costs one
    // frame. The limit is counted in game time, so the clock has to be running for the wait to
    // end.
    double start = Now();
    while (Now() - start < limit) {
      engine.Frame();
      if (done()) return Now() - start;
    }
    return -1.0;
  }
  // Content errors since the scene start that contain `text`.
  int ErrorsWith(const std::string& text) {
    // Starts at errorsBefore rather than at zero: the log keeps growing when a test loads the
    // scene again, and errors of earlier cases must not be counted.
    std::vector<std::string> lines = engine.Lines("content_error");
    int n = 0;
    for (size_t i = errorsBefore; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) ++n;
    return n;
  }
  Animator& AnimOf(const std::string& who) { return Comp<Animator>(who); }
  bool Walking(const std::string& who) {
    // A walker counts as walking only with both its script and its agent on; the zones switch the
    // two together.
    return Comp<NavMeshTest>(who).IsEnabled() && Comp<NavMeshAgent>(who).IsEnabled();
  }
  ChatBox& Box() { return Comp<ChatBox>("/References"); }
  std::string Line() { return Comp<Text>("/UI/ChatBox/Line").GetText(); }

  // Effects are seen only at the end of a frame, so a measured time can be off by up to one frame,
  // 1/60 s. The extra millionth absorbs rounding in the clock.
  static constexpr double kFrameSlack = 1.0 / 60.0 + 1e-6;
  size_t errorsBefore = 0;
  test::TestEngine engine{{.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content"}};
};

// Both times are measured from the entry, not from each other: the main step is due at 1.0 s and
// the late step at 2.5 s. SecondsUntil serves only to run the frames here, and its result is
// dropped.
TEST_F(Household, APerformTaskRunsItsMainStepAtWaitTimeAndItsLateStepAtLateWaitTime) {
  Animator& anim = AnimOf("/Family/Daughter");
  Enter("/Zones/Chore", "/Family/Daughter");
  // No frame has run since Enter, so the hidden joystick and marker, the animation and the root
  // motion all belong to the contact itself.
  EXPECT_FALSE(IsActive("/UI/Joystick"));
  EXPECT_FALSE(Comp<MinimapMarker>("/Zones/Chore").IsActive());
  EXPECT_EQ(anim.GetCurrentStateName(), "Sweep");
  EXPECT_TRUE(anim.GetApplyRootMotion());
  EXPECT_EQ(Comp<PerformTask>("/Zones/Chore").TempPlayer.Get(), &Obj("/Family/Daughter"));
  double start = Now();
  SecondsUntil([&] { return IsActive("/Props/Pan"); });
  EXPECT_NEAR(Now() - start, 1.0, kFrameSlack);
  EXPECT_FALSE(IsActive("/Props/Crumbs"));
  EXPECT_FALSE(IsActive("/Props/Plates")) << "the late step waits";
  SecondsUntil([&] { return IsActive("/Props/Plates"); });
  EXPECT_NEAR(Now() - start, 2.5, kFrameSlack);
  EXPECT_FALSE(IsActive("/Props/Napkins"));
  EXPECT_TRUE(IsActive("/UI/Joystick"))
      << "no dialogue: the joystick comes back with the late step";
  EXPECT_FALSE(anim.GetApplyRootMotion());
  // The zone stays: a second entry runs the task again.
  Obj("/Props/Pan").SetActive(false);
  Enter("/Zones/Chore", "/Family/Daughter");
  // Just past the 1.0 s wait. The pan was hidden by hand before, so it can only be back because
  // the task ran a second time.
  engine.Seconds(1.1);
  EXPECT_TRUE(IsActive("/Props/Pan"));
}

TEST_F(Household, AZeroWaitSwitchesOnTheNextFrameNotInTheContact) {
  struct Case {
    const char* zone;
    const char* shown;
  };
  for (Case c : {Case{"/Zones/Chore", "/Props/Pan"}, Case{"/Zones/Kitchen", "/Props/Pan"}}) {
    // Both zones show the same pan, so the scene is loaded again to hide it before the second
    // case.
    SetUp();
    Comp<PerformTask>("/Zones/Chore").waitTime = 0;
    Comp<KitchenTask>("/Zones/Kitchen").waitTime = 0;
    Enter(c.zone, "/Family/Daughter");
    // Even with a wait of 0 the switch must not happen inside the contact; it comes with the next
    // frame.
    EXPECT_FALSE(IsActive(c.shown)) << c.zone;
    engine.Frame();
    EXPECT_TRUE(IsActive(c.shown)) << c.zone;
  }
}

TEST_F(Household, OnlyThePlayerStartsATaskZone) {
  // The zones go by the tag, so the mother is given the one that family members have while they
  // are not being controlled.
  Obj("/Family/Mother").SetTag("OtherPlayers");
  for (const char* zone : {"/Zones/Chore", "/Zones/Kitchen", "/Zones/PickUp"})
    Enter(zone, "/Family/Mother");
  // Longer than the longest wait of the three zones, the chore's late step at 2.5 s, so a task
  // started by mistake would have shown its props by now.
  engine.Seconds(3);
  EXPECT_TRUE(IsActive("/UI/Joystick"));
  EXPECT_FALSE(IsActive("/Props/Pan"));
  EXPECT_FALSE(IsActive("/Props/Tray"));
  EXPECT_TRUE(Comp<MinimapMarker>("/Zones/Chore").IsActive());
  // 0.9 is the value the slider starts with; a kitchen task that had run would have moved it to
  // 0.5.
  EXPECT_FLOAT_EQ(Comp<Scrollbar>("/UI/Slider").GetValue(), 0.9f);
}

TEST_F(Household, ADialogueWithWalkersOnAOneLineTalkWalksThemAtTheNextTalksLastLine) {
  // The scene gives the chat box one Models entry, but this zone sends two walkers. Two empty
  // slots make room for both; with fewer slots the zone reports an error.
  Box().Models = {Ref<GameObject>(), Ref<GameObject>()};
  Enter("/Zones/TalkAndWalk", "/Family/Daughter");
  EXPECT_EQ(Line(), "Dinner in ten minutes");
  EXPECT_TRUE(IsActive("/UI/ChatBox/Close")) << "the talk's last line";
  // A talk looks at this flag when it shows its last line. Here the first line is also the last,
  // and the flag is set after it was shown, so nobody walks until another talk reaches its end.
  EXPECT_TRUE(Box().WalkAfterChat) << "stored after the line was shown";
  EXPECT_EQ(Box().Models[0].Get(), &Obj("/Family/Mother"));
  EXPECT_EQ(Box().Models[1].Get(), &Obj("/Family/Son"));
  EXPECT_EQ(Comp<NavMeshTest>("/Family/Mother").Destination.Get(), &Obj("/Spots/Sink"));
  engine.Frames(5);
  EXPECT_FALSE(Walking("/Family/Mother"));
  EXPECT_FALSE(Walking("/Family/Son"));
  // With the five frames before it, this passes the zone's late step, which would otherwise bring
  // the joystick back.
  engine.Seconds(1.2);
  EXPECT_FALSE(IsActive("/UI/Joystick"))
      << "with a dialogue the late step leaves the joystick hidden";
  // The next talk: its last line sends them.
  ASSERT_TRUE(engine->DeliverClick("/UI/ChatBox/Close"));
  // Starts the second talk by hand. It has two lines: the first LevelStatements call shows a line
  // that sends nobody, the second shows the last line, which starts both walkers and clears the
  // flag.
  Box().SetEnabled(true);
  Box().LevelStatements();
  EXPECT_FALSE(Walking("/Family/Mother"));
  Box().LevelStatements();
  EXPECT_EQ(Line(), "Come and sit down");
  EXPECT_TRUE(Walking("/Family/Mother"));
  EXPECT_TRUE(Walking("/Family/Son"));
  EXPECT_FALSE(Box().WalkAfterChat);
}

TEST_F(Household, WalkersWithoutADialogueWalkAtOnceAndLeaveTheChatBoxsWalkFlagSet) {
  PerformTask& task = Comp<PerformTask>("/Zones/TalkAndWalk");
  task.Dialogue = false;
  Enter("/Zones/TalkAndWalk", "/Family/Daughter");
  EXPECT_TRUE(Walking("/Family/Mother"));
  EXPECT_TRUE(Walking("/Family/Son"));
  EXPECT_EQ(Comp<NavMeshTest>("/Family/Son").Destination.Get(), &Obj("/Spots/Window"));
  // The flag is set even though no talk is running, and it stays set after the walkers have gone.
  EXPECT_TRUE(Box().WalkAfterChat);
  EXPECT_EQ(Box().Models[0].Get(), nullptr) << "Models untouched without a dialogue";
  EXPECT_FALSE(IsActive("/UI/ChatBox"));
  engine.Seconds(1.1);
  EXPECT_TRUE(IsActive("/UI/Joystick"));
  // Time enough for the mother to cross the room; she only has to end up within 2 units of the
  // sink, not exactly on it.
  engine.Seconds(12);
  EXPECT_LT(glm::distance(Obj("/Family/Mother").GetTransform().GetPosition(),
                          Obj("/Spots/Sink").GetTransform().GetPosition()),
            2.0f);
}

// The brake shows as a drag of 6 and free rolling as 0.05. Both times count from the entry: braked
// at 0.5 s, released 2 s later at 2.5 s.
TEST_F(Household, FromTheCarTheCarIsBrakedAtWaitTimeAndRollsFreeTwoSecondsLater) {
  Rigidbody& body = Comp<Rigidbody>("/Car");
  Canvas& dashboard = Comp<Canvas>("/DriveCanvas");
  Enter("/Zones/FromTheCar", "/Family/Daughter");
  double start = Now();
  SecondsUntil([&] { return body.GetDrag() == 6.0f; });
  EXPECT_NEAR(Now() - start, 0.5, kFrameSlack);
  EXPECT_FALSE(dashboard.IsEnabled());
  EXPECT_TRUE(IsActive("/Props/Lamp"));
  SecondsUntil([&] { return body.GetDrag() == 0.05f; });
  EXPECT_NEAR(Now() - start, 2.5, kFrameSlack);
  EXPECT_FALSE(dashboard.IsEnabled()) << "the driving canvas stays hidden";
}

TEST_F(Household, AKitchenTaskCentresTheSliderOnEveryEntryAndLeavesRootMotionAlone) {
  KitchenTask& task = Comp<KitchenTask>("/Zones/Kitchen");
  Scrollbar& slider = Comp<Scrollbar>("/UI/Slider");
  Animator& anim = AnimOf("/Family/Daughter");
  Enter("/Zones/Kitchen", "/Family/Daughter");
  // The slider stood at 0.9 before the entry, so 0.5 shows that it was moved inside the contact.
  EXPECT_FLOAT_EQ(slider.GetValue(), 0.5f) << "without a task animation too";
  EXPECT_TRUE(IsActive("/UI/Joystick")) << "the joystick is not touched";
  EXPECT_FALSE(Comp<MinimapMarker>("/Zones/Kitchen").IsActive());
  double start = Now();
  SecondsUntil([&] { return IsActive("/Props/Pan"); });
  EXPECT_NEAR(Now() - start, 2.0, kFrameSlack);
  EXPECT_FALSE(IsActive("/Props/Crumbs"));
  // Again, with its animation and a dialogue line.
  slider.SetValue(0.1f);
  task.TaskAnim = AnimClip{"Cooking"};
  task.Dialogue = true;
  Enter("/Zones/Kitchen", "/Family/Daughter");
  EXPECT_FLOAT_EQ(slider.GetValue(), 0.5f);
  EXPECT_EQ(anim.GetCurrentStateName(), "Cooking");
  // Unlike a PerformTask, the kitchen task plays its animation without turning root motion on.
  EXPECT_FALSE(anim.GetApplyRootMotion());
  EXPECT_EQ(Line(), "Dinner in ten minutes");
}

TEST_F(Household, PickingUpLeavesTheCarryingPoseAndPuttingDownEndsItWhenTheDelayRunsOut) {
  Animator& anim = AnimOf("/Family/Daughter");
  Enter("/Zones/PickUp", "/Family/Daughter");
  EXPECT_TRUE(anim.GetBool("tray"));
  double start = Now();
  // The put-down zone is hidden until the pick-up's delay of 1.0 s has run out, so the two zones
  // have to be used in this order.
  SecondsUntil([&] { return IsActive("/Zones/PutDown"); });
  EXPECT_NEAR(Now() - start, 1.0, kFrameSlack);
  EXPECT_TRUE(IsActive("/Props/Tray"));
  EXPECT_FALSE(IsActive("/Props/Cushion"));
  // One more frame lets the removal take effect before the zone is looked up.
  engine.Frame();
  EXPECT_EQ(engine->Find("/Zones/PickUp"), nullptr) << "used once: removed";
  EXPECT_TRUE(anim.GetBool("tray")) << "still carrying after the zone is gone";

  Enter("/Zones/PutDown", "/Family/Daughter");
  start = Now();
  // The entry alone does not end the pose; the tray flag is cleared only when the 2.0 s delay is
  // over.
  EXPECT_TRUE(anim.GetBool("tray"));
  SecondsUntil([&] { return !anim.GetBool("tray"); });
  EXPECT_NEAR(Now() - start, 2.0, kFrameSlack);
  EXPECT_TRUE(IsActive("/Props/Lamp")) << "its Next";
  engine.Frame();
  EXPECT_EQ(engine->Find("/Zones/PutDown"), nullptr);
}

TEST_F(Household, ACleaningStopHaltsOnlyItsCharacterResumesAtDelayTimeAndReArmsFourSecondsLater) {
  SafaiProgram& stop = Comp<SafaiProgram>("/Zones/SinkStop");
  BoxCollider& volume = Comp<BoxCollider>("/Zones/SinkStop");
  // Sets a character walking to the sink. The script and the agent both have to be on, as Walking
  // tests both.
  auto send = [&](const std::string& who) {
    Comp<NavMeshTest>(who).Destination = Ref<GameObject>(&Obj("/Spots/Sink"));
    Comp<NavMeshTest>(who).SetEnabled(true);
    Comp<NavMeshAgent>(who).SetEnabled(true);
  };
  send("/Family/Son");
  Enter("/Zones/SinkStop", "/Family/Son");
  EXPECT_TRUE(Walking("/Family/Son")) << "another name walks through";
  // The son's passing must not use up the stop, or the mother would not be halted after him.
  EXPECT_FALSE(stop.Done);

  send("/Family/Mother");
  Enter("/Zones/SinkStop", "/Family/Mother");
  double arrived = Now();
  EXPECT_FALSE(Walking("/Family/Mother"));
  EXPECT_TRUE(stop.Done);
  // While the stop is in use its volume is off as well as Done being set, so nobody else can set
  // it off.
  EXPECT_FALSE(volume.IsEnabled());
  EXPECT_EQ(AnimOf("/Family/Mother").GetCurrentStateName(), "Sweep");
  EXPECT_TRUE(AnimOf("/Family/Mother").GetApplyRootMotion());
  EXPECT_TRUE(IsActive("/Props/Pan"));
  SecondsUntil([&] { return Walking("/Family/Mother"); });
  // She is sent on after 3 s, with a new destination and with root motion off again, so that the
  // walker moves her and not the animation.
  EXPECT_NEAR(Now() - arrived, 3.0, kFrameSlack);
  EXPECT_EQ(Comp<NavMeshTest>("/Family/Mother").Destination.Get(), &Obj("/Spots/Cupboard"));
  EXPECT_FALSE(AnimOf("/Family/Mother").GetApplyRootMotion());
  EXPECT_TRUE(IsActive("/Zones/SinkStop"));
  SecondsUntil([&] { return !IsActive("/Zones/SinkStop"); });
  // 3 s of cleaning and 4 s more make 7 s from the arrival. The zone is then hidden, but with Done
  // cleared and its volume on it is ready for use once it is shown again.
  EXPECT_NEAR(Now() - arrived, 7.0, kFrameSlack);
  EXPECT_FALSE(stop.Done);
  EXPECT_TRUE(volume.IsEnabled());
}

TEST_F(Household, ACleaningStopSetsOrClearsTheTrayOnEveryEntry) {
  struct Case {
    bool pick, drop, before, after;
  };
  // Pick turns a false tray flag true, Drop turns a true one false, and with neither a true flag
  // stays true.
  for (Case c : {Case{true, false, false, true}, Case{false, true, true, false},
                 Case{false, false, true, true}}) {
    SetUp();
    SafaiProgram& stop = Comp<SafaiProgram>("/Zones/SinkStop");
    stop.Pick = c.pick;
    stop.Drop = c.drop;
    stop.Done = true;  // in use: only the tray rule runs
    AnimOf("/Family/Mother").SetBool("tray", c.before);
    Enter("/Zones/SinkStop", "/Family/Mother");
    EXPECT_EQ(AnimOf("/Family/Mother").GetBool("tray"), c.after) << c.pick << c.drop;
  }
}

// One way to set up the seat, with the times it should give. A chair puts everything off by a
// second: placed at 2 s and animated at 3 s, against 1 s and 2 s without one. The Delay step runs
// only if it falls due while the zone still exists, so a Delay of 5 is lost either way, while a
// Delay equal to the zone's lifetime still runs.
struct SeatCase {
  const char* name;
  bool chair;
  int delay;
  double placed, animated, gone;  // seconds after entry
  bool switched;                  // the Delay step ran
};

class Seating : public Household, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(Seating, TheSitterIsPlacedThenAnimatedAndTheZoneGoes) {
  const SeatCase& c = GetParam();
  SitHere& seat = Comp<SitHere>("/Zones/Seat");
  // The scene's seat has a chair, so the cases without one clear the reference before the entry.
  if (!c.chair) seat.Chair = {};
  seat.Delay = c.delay;
  GameObject& her = Obj("/Family/Daughter");
  Enter("/Zones/Seat", "/Family/Daughter");
  double start = Now();
  // The controls go off inside the contact, before the sitter is moved, so that input cannot walk
  // her away during the wait.
  EXPECT_FALSE(her.GetComponent<PlayerMove>()->IsEnabled());
  EXPECT_FALSE(her.GetComponent<PlayerInputControllerC>()->IsEnabled());
  EXPECT_FALSE(her.GetComponent<PlayerAnimationC>()->IsEnabled());
  EXPECT_FALSE(AnimOf("/Family/Daughter").GetBool("walk"));
  EXPECT_EQ(seat.Player.Get(), &her);
  // The logged message is the sitter's name with the word name put straight after it.
  EXPECT_TRUE(engine.HasLine("log", "\"message\":\"Daughtername\""));
  // Being placed is read from her position: only the seat takes her past z 11.9.
  auto placed = [&] { return her.GetTransform().GetPosition().z > 11.9f; };
  // -1 means the lamp has not been seen yet. Both waits below look for it, because the Delay step
  // may come before or after she is placed.
  double lamp = -1.0;
  double at = SecondsUntil([&] {
    if (lamp < 0 && IsActive("/Props/Lamp")) lamp = Now() - start;
    return placed();
  });
  EXPECT_NEAR(at, c.placed, kFrameSlack) << c.name;
  EXPECT_NEAR(her.GetTransform().GetEulerAngles().y, 180.0f, 0.01f) << c.name;
  double anim = SecondsUntil([&] {
    // Looked at before the animation test, so a lamp that lights on the very frame the sitting
    // starts is still timed. The Delay 3 case with a chair depends on this.
    if (lamp < 0 && IsActive("/Props/Lamp")) lamp = Now() - start;
    return AnimOf("/Family/Daughter").GetCurrentStateName() == "Sitting";
  });
  // The second wait starts where the first ended, so the sum is the time since the entry. With a
  // chair that is 2 + 1 = 3 s.
  EXPECT_NEAR(at + anim, c.animated, kFrameSlack) << c.name;
  engine.Frame();
  EXPECT_EQ(engine->Find("/Zones/Seat"), nullptr) << c.name;
  // Runs past a Delay of 5 in each case: without a chair 2 + 4 = 6 s have gone by, with one 3 + 4
  // = 7 s. A step that outlived its zone would show here.
  engine.Seconds(4);
  // 99 marks a lamp that lit after the timed waits: it counts as switched, but its time is not
  // known.
  if (lamp < 0 && IsActive("/Props/Lamp")) lamp = 99;
  EXPECT_EQ(lamp >= 0, c.switched) << c.name;
  if (c.switched && c.delay <= 3) {
    // A Delay of 0 is expected one frame after the entry, at 1/60 s, since the step does not run
    // in the contact. Delays of 2 and 3 are expected at 2 s and 3 s.
    EXPECT_NEAR(lamp, std::max(c.delay, 0) + (c.delay == 0 ? 1.0 / 60 : 0), kFrameSlack) << c.name;
  }
  EXPECT_FALSE(her.GetComponent<PlayerMove>()->IsEnabled()) << "never handed back";
}

// The tests are named by index because GoogleTest allows only letters, digits and underscores
// there, and the case names have spaces and commas. A failure prints the case name instead.
INSTANTIATE_TEST_SUITE_P(
    Seats, Seating,
    ::testing::Values(SeatCase{"chair, Delay 0", true, 0, 2, 3, 3, true},
                      SeatCase{"no chair, Delay 0", false, 0, 1, 2, 2, true},
                      SeatCase{"no chair, Delay 5", false, 5, 1, 2, 2, false},
                      SeatCase{"chair, Delay 5", true, 5, 2, 3, 3, false},
                      SeatCase{"no chair, Delay 2 (the zone's lifetime)", false, 2, 1, 2, 2, true},
                      SeatCase{"chair, Delay 3 (the zone's lifetime)", true, 3, 2, 3, 3, true}),
    [](const ::testing::TestParamInfo<SeatCase>& info) { return std::to_string(info.index); });

TEST_F(Household, AWalkerWhoseNameIsNotTheSittersWalksThrough) {
  Obj("/Family/Mother").GetComponent<NavMeshTest>()->SetEnabled(true);
  Obj("/Family/Mother").GetComponent<NavMeshAgent>()->SetEnabled(true);
  Enter("/Zones/Seat", "/Family/Mother");
  EXPECT_TRUE(Walking("/Family/Mother"));
  // Longer than the 3 s that a seat with a chair lasts once it is used, so the zone would be gone
  // if she had set it off.
  engine.Seconds(3.5);
  EXPECT_NE(engine->Find("/Zones/Seat"), nullptr);
}

TEST_F(Household, AWalkingSitterIsStoppedByTheSeat) {
  SitHere& seat = Comp<SitHere>("/Zones/Seat");
  seat.SitterName = "Mother";
  // With PlayerSit off the sitter is kept in temp and Player stays empty, which the last two
  // checks tell apart.
  seat.PlayerSit = false;
  Comp<NavMeshTest>("/Family/Mother").SetEnabled(true);
  Comp<NavMeshAgent>("/Family/Mother").SetEnabled(true);
  Enter("/Zones/Seat", "/Family/Mother");
  EXPECT_FALSE(Comp<NavMeshTest>("/Family/Mother").IsEnabled());
  EXPECT_FALSE(Comp<NavMeshAgent>("/Family/Mother").IsEnabled());
  EXPECT_EQ(seat.Player.Get(), nullptr);
  EXPECT_EQ(seat.temp.Get(), &Obj("/Family/Mother"));
}

TEST_F(Household, TheChairSlidesSpeedTimesDelayToItsOwnLeftAndStays) {
  struct Case {
    bool back;
    glm::vec3 way;  // its own left or back, in the world (the chair faces -z)
  };
  for (Case c : {Case{false, {1, 0, 0}}, Case{true, {0, 0, 1}}}) {
    SetUp();
    ChairBack& chair = Comp<ChairBack>("/Chair");
    chair.back = c.back;
    glm::vec3 from = Obj("/Chair").GetTransform().GetPosition();
    // The chair starts out switched off, and enabling it starts the slide.
    chair.SetEnabled(true);
    engine.Seconds(2.5);
    glm::vec3 moved = Obj("/Chair").GetTransform().GetPosition() - from;
    // The dot product is the distance moved along the expected way, 2 units in both cases. The
    // tolerance allows for a slide made in whole frames. The next check takes that part away and
    // wants nothing left over sideways.
    EXPECT_NEAR(glm::dot(moved, c.way), 2.0f, 0.05f) << c.back;
    EXPECT_NEAR(glm::length(moved - c.way * glm::dot(moved, c.way)), 0.0f, 1e-4f) << c.back;
    engine.Seconds(1);
    EXPECT_NEAR(glm::length(Obj("/Chair").GetTransform().GetPosition() - from - moved), 0.0f, 1e-5f)
        << "held after the slide";
  }
}

TEST_F(Household, BrokenTaskContentIsReportedOnceAndSkipped) {
  struct Case {
    const char* name;
    // Runs after the scene is loaded and breaks one thing in it. It reaches the fixture through a
    // plain reference, so the fixture's members have to be public.
    std::function<void(Household&)> setUp;
    const char* zone;
    const char* who;
    const char* error;
  };
  const Case cases[] = {
      {"fewer chat box Models than walkers", [](Household&) {}, "/Zones/TalkAndWalk",
       "/Family/Daughter", "ChatBox.Models has 1 entries, fewer than PerformTask.WalkModels (2)"},
      {"a walker entry without its character",
       [](Household& t) {
         // Without a dialogue the zone leaves the chat box's Models alone, so their being too few
         // does not get in the way of the error wanted here.
         t.Comp<PerformTask>("/Zones/TalkAndWalk").Dialogue = false;
         t.Comp<PerformTask>("/Zones/TalkAndWalk").WalkModels[1].Model = {};
       },
       "/Zones/TalkAndWalk", "/Family/Daughter", "PerformTask.WalkModels[1] has no Model"},
      {"a walker without a walker component",
       [](Household& t) {
         t.Comp<PerformTask>("/Zones/TalkAndWalk").Dialogue = false;
         Engine::Get().Destroy(*t.Obj("/Family/Son").GetComponent<NavMeshTest>());
         // The component has to be really gone before the contact, which takes a frame after
         // Destroy.
         t.engine.Frame();
       },
       "/Zones/TalkAndWalk", "/Family/Daughter", "/Family/Son has no NavMeshTest"},
      {"a dialogue without a Reference in the scene",
       [](Household& t) {
         Engine::Get().Destroy(t.Comp<Reference>("/References"));
         t.engine.Frame();
       },
       "/Zones/TalkAndWalk", "/Family/Daughter", "the scene has no Reference marker"},
      {"a dialogue for a level without talks",
       [](Household& t) { t.Comp<GameManager>("/GameManager").Level = 4; }, "/Zones/TalkAndWalk",
       "/Family/Daughter", "ChatBox.Lvl_Num has no entry for level 4"},
      {"a task zone without a minimap marker",
       [](Household& t) {
         Engine::Get().Destroy(t.Comp<MinimapMarker>("/Zones/Kitchen"));
         t.engine.Frame();
       },
       "/Zones/Kitchen", "/Family/Daughter", "the task zone has no MinimapMarker"},
      {"a cleaning stop whose character is not there",
       [](Household& t) { t.Comp<SafaiProgram>("/Zones/SinkStop").Player = {}; }, "/Zones/SinkStop",
       "/Family/Mother", "SafaiProgram.Player is not assigned"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.setUp(*this);
    Enter(c.zone, c.who);
    // Entered twice on purpose: the same broken content must give one error, not one for each
    // entry.
    Enter(c.zone, c.who);
    engine.Seconds(2);
    EXPECT_EQ(ErrorsWith(c.error), 1) << c.name;
  }
}

}  // namespace
}  // namespace hearth
