// Moving the controlled member: joystick walking, jumping, sprinting, the
// sliders and keys, and the look-and-fall script.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/MoveMouse.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/PlayerRotate.h"
#include "scripts/player/RPGCamera.h"
#include "scripts/player/Sprint.h"
#include "tests/support/FamilyHouse.h"

namespace hearth {
namespace {

using test::kFrame;

// The helpers look their component up on every call, so they stay right when a test calls SetUp
// again in a loop. A reference kept from before that call would not.
class Locomotion : public test::FamilyHouse {
 protected:
  // The camera turns the member to its heading whenever the joystick moves;
  // these tests steer the member themselves.
  void SetUp() override {
    FamilyHouse::SetUp();
    Comp<RPGCamera>("/Main Camera").SetEnabled(false);
  }
  GameObject& Daughter() { return Obj("/Family/Daughter"); }
  PlayerMove& Move() { return Comp<PlayerMove>("/Family/Daughter"); }
  PlayerInputControllerC& Sprinting() { return Comp<PlayerInputControllerC>("/Family/Daughter"); }
  Animator& Anim() { return Comp<Animator>("/Family/Daughter"); }
};

// The joystick vector is turned by the member's heading and scaled by speed. At heading 180 with
// the stick back, local -z becomes world +z, so speed 3 moves her 1.5 along +z in half a second.
TEST_F(Locomotion, GroundedMovementFollowsTheJoystickInTheMembersOwnAxesAtItsSpeed) {
  struct Case {
    const char* name;
    float heading, horizontal, vertical, speed;
    glm::vec3 perSecond;
  };
  const Case cases[] = {
      {"forward", 0, 0, 1, 6, {0, 0, 6}},
      {"forward when turned right", 90, 0, 1, 6, {6, 0, 0}},
      {"sideways", 0, 1, 0, 6, {6, 0, 0}},
      {"back at half speed", 180, 0, -1, 3, {0, 0, 3}},
  };
  for (const Case& c : cases) {
    SetUp();
    Daughter().GetTransform().SetEulerAngles({0, c.heading, 0});
    Move().speed = c.speed;
    // She has to stand on the floor first, because the joystick sets her velocity only while she
    // is grounded.
    Settle();
    glm::vec3 start = Daughter().GetTransform().GetPosition();
    SetAxis("Horizontal", c.horizontal);
    SetAxis("Vertical", c.vertical);
    engine.Frames(30);
    glm::vec3 moved = Daughter().GetTransform().GetPosition() - start;
    // Thirty frames are half a second, hence the factor 0.5: a speed of 6 gives a distance of 3.
    EXPECT_NEAR(moved.x, c.perSecond.x * 0.5f, 0.05f) << c.name;
    EXPECT_NEAR(moved.z, c.perSecond.z * 0.5f, 0.05f) << c.name;
    EXPECT_NEAR(moved.y, 0.0f, 0.05f) << c.name;
  }
}

TEST_F(Locomotion, JumpGivesEightUpMinusTwentyTimesFrameTimeAndKeepsTheTakeOffVelocityInTheAir) {
  Settle();
  SetAxis("Vertical", 1);
  engine->GetInput().SetButton("Jump", true);
  engine.Frame();
  // Gravity already acts in the frame of the jump: 8 - 20/60 is about 7.67, not 8.
  EXPECT_FLOAT_EQ(Move().GetMoveDirection().y, 8.0f - 20.0f * kFrame);
  engine->GetInput().SetButton("Jump", false);
  glm::vec3 takeOff = Move().GetMoveDirection();
  // The stick changes from forward to sideways in mid-air. With air control x would become 6 and z
  // 0; both must keep their take-off values while y goes on falling.
  SetAxis("Vertical", 0);
  SetAxis("Horizontal", 1);
  engine.Frames(5);
  EXPECT_FLOAT_EQ(Move().GetMoveDirection().x, takeOff.x) << "no air control";
  EXPECT_FLOAT_EQ(Move().GetMoveDirection().z, takeOff.z);
  EXPECT_LT(Move().GetMoveDirection().y, takeOff.y);
}

// Starting needs a forward axis strictly above 0.9, while ending needs it below 0.02, so easing
// the stick a little does not end a sprint. The other cases end it by an input event with the axis
// still at 0.95.
TEST_F(Locomotion, SprintStartsAndEndsByTheRules) {
  struct Case {
    const char* name;
    float forwardAtPress;
    std::function<void(InputState&)> after;  // done once sprinting (when it started)
    bool startsSprint;
    bool sprintingAfter;
    float speedAfter;
  };
  auto none = [](InputState&) {};
  const Case cases[] = {
      {"axis above 0.9 starts it", 0.95f, none, true, true, 12.0f},
      {"axis exactly 0.9 does not", 0.9f, none, false, false, 6.0f},
      {"axis falls below 0.02", 0.95f, [](InputState& in) { in.SetAxis("Vertical", 0.01f); }, true,
       false, 6.0f},
      {"Fire1 pressed", 0.95f, [](InputState& in) { in.SetButton("Fire1", true); }, true, false,
       6.0f},
      {"Left Shift released", 0.95f,
       [](InputState& in) {
         // Pressed and released between two frames: the release alone has to end the sprint,
         // although the Sprint button started it and is still held.
         in.SetKey(Key::Key_LeftShift, true);
         in.SetKey(Key::Key_LeftShift, false);
       },
       true, false, 6.0f},
      {"Sprint released", 0.95f, [](InputState& in) { in.SetButton("Sprint", false); }, true, false,
       6.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    Settle();
    InputState& in = engine->GetInput();
    // The axis is set before the button, so both are in place when the next frame decides whether
    // a sprint starts.
    in.SetAxis("Vertical", c.forwardAtPress);
    in.SetButton("Sprint", true);
    engine.Frame();
    EXPECT_EQ(Sprinting().sprint, c.startsSprint) << c.name;
    engine.Frame();  // the sprint speed follows a frame later
    // Applied only after the sprint speed has had its frame to arrive, so a speed of 6 afterwards
    // means it was brought back from 12.
    c.after(in);
    engine.Frame();
    EXPECT_EQ(Sprinting().sprint, c.sprintingAfter) << c.name;
    EXPECT_FLOAT_EQ(Move().speed, c.speedAfter) << c.name;
    // Held buttons and axes are let go so that they cannot leak into the next case.
    in.ReleaseAll();
  }
}

// Slow and Fast write the sprint flag and a speed of 4 directly. That lasts until the input
// controller next runs: with the forward axis at 0 it ends the sprint that Fast began and puts the
// speed back to 6.
TEST_F(Locomotion, SprintButtonsWriteSpeedFourAndAFastWithoutForwardInputEndsAtWalkSpeed) {
  Settle();
  Sprint& buttons = Comp<Sprint>("/UI/SprintButtons");
  buttons.Slow();
  EXPECT_FALSE(Sprinting().sprint);
  EXPECT_FLOAT_EQ(Move().speed, 4.0f);
  buttons.Fast();
  EXPECT_TRUE(Sprinting().sprint);
  EXPECT_FLOAT_EQ(Move().speed, 4.0f);
  engine.Frame();
  EXPECT_FALSE(Sprinting().sprint) << "no forward input ends the sprint at once";
  EXPECT_FLOAT_EQ(Move().speed, 6.0f);
}

// A slider below 0.5 means back and above 0.5 means walk. Run acts differently on the two inputs:
// with the slider it keeps walk and raises the playback speed to 1.6, with W it sets run in place
// of walk and leaves the speed at 1.
TEST_F(Locomotion, TheWalkSliderAndTheWAndSKeysWriteTheAnimationParameters) {
  struct Case {
    const char* name;
    float slider;
    bool run;
    const char* key;  // "W", "S", or "" (pressed this frame)
    bool walk, back, runParam;
    float speed;
  };
  const Case cases[] = {
      {"slider back", 0.2f, false, "", false, true, false, 1.0f},
      {"slider forward", 0.8f, false, "", true, false, false, 1.0f},
      {"slider forward with Run: faster walk, never run", 0.8f, true, "", true, false, false, 1.6f},
      {"S key", 0.5f, false, "S", false, true, false, 1.0f},
      {"W key", 0.5f, false, "W", true, false, false, 1.0f},
      {"W key with Run", 0.5f, true, "W", false, false, true, 1.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    // One frame with nothing held comes first, so that W or S counts as newly pressed in the frame
    // that is checked.
    engine->GetInput().ReleaseAll();
    engine.Frame();
    // Run is static, so each case writes it, false included, or the value of the case before would
    // remain.
    GameManager::Run = c.run;
    Comp<Scrollbar>("/UI/WalkSlider").SetValue(c.slider);
    if (std::string(c.key) == "W") engine->GetInput().SetKey(Key::Key_W, true);
    if (std::string(c.key) == "S") engine->GetInput().SetKey(Key::Key_S, true);
    engine.Frame();
    EXPECT_EQ(Anim().GetBool("walk"), c.walk) << c.name;
    EXPECT_EQ(Anim().GetBool("back"), c.back) << c.name;
    EXPECT_EQ(Anim().GetBool("run"), c.runParam) << c.name;
    EXPECT_FLOAT_EQ(Anim().GetSpeed(), c.speed) << c.name;
  }
}

TEST_F(Locomotion, ReleasingAKeyStopsAndTheCentredSliderChangesNothing) {
  Comp<PlayerAnimationC>("/Family/Daughter").SetEnabled(false);  // it rewrites walk every frame
  engine->GetInput().SetKey(Key::Key_W, true);
  engine.Frame();
  ASSERT_TRUE(Anim().GetBool("walk"));
  // The slider rests at 0.5 and W stays down. Neither a slider below nor one above the centre
  // applies, so walk keeps the value it got when the key was pressed.
  engine.Frames(3);
  EXPECT_TRUE(Anim().GetBool("walk")) << "exactly 0.5 leaves the walk on";
  engine->GetInput().SetKey(Key::Key_W, false);
  // The release is what clears the parameters, all three together, whichever of them was set.
  engine.Frame();
  EXPECT_FALSE(Anim().GetBool("walk"));
  EXPECT_FALSE(Anim().GetBool("back"));
  EXPECT_FALSE(Anim().GetBool("run"));
}

TEST_F(Locomotion, StopControlsBlocksSliderKeysAndLookButNotTheJoystickOrTheTurnSlider) {
  Settle();
  PlayerControl::stopControls = true;
  // Left of centre, and S below as well: either would set back if the stop did not hold.
  Comp<Scrollbar>("/UI/WalkSlider").SetValue(0.1f);
  Comp<Scrollbar>("/UI/TurnSlider").SetValue(1.0f);
  engine->GetInput().SetKey(Key::Key_S, true);
  SetAxis("Vertical", 1);
  glm::vec3 start = Daughter().GetTransform().GetPosition();
  float heading = Daughter().GetTransform().GetEulerAngles().y;
  engine.Frames(10);
  EXPECT_FALSE(Anim().GetBool("back")) << "neither the slider nor S reached the animation";
  // Ten frames at speed 6 cover about one metre, so 0.5 leaves room for a slow start.
  EXPECT_GT(glm::length(Daughter().GetTransform().GetPosition() - start), 0.5f)
      << "the joystick still moves her";
  EXPECT_NE(Daughter().GetTransform().GetEulerAngles().y, heading)
      << "the turn slider still turns her";
}

TEST_F(Locomotion, TheTurnSliderTurnsFiftyDegreesASecondEitherWay) {
  PlayerRotate& turn = Comp<PlayerRotate>("/UI/TurnSlider");
  struct Case {
    float slider, degrees;
  };
  // The side of the centre decides the direction and the distance from it does not matter: 0 and
  // 0.49 both turn 50 degrees back in a second, and 0.5 alone stands still.
  for (Case c : {Case{0.0f, -50.0f}, Case{0.49f, -50.0f}, Case{0.5f, 0.0f}, Case{0.75f, 50.0f}}) {
    // Starting from 90 keeps the results at 40 and 140, clear of the wrap at 0 and 360 that would
    // spoil the subtraction.
    Daughter().GetTransform().SetEulerAngles({0, 90, 0});
    Comp<Scrollbar>("/UI/TurnSlider").SetValue(c.slider);
    engine.Frames(60);
    float turned = Daughter().GetTransform().GetEulerAngles().y - 90.0f;
    EXPECT_NEAR(turned, c.degrees, 0.01f) << c.slider;
  }
  // The last case left the slider at 0.75, so finding exactly 0.5 shows that abc centred it.
  turn.abc();
  EXPECT_EQ(Comp<Scrollbar>("/UI/TurnSlider").GetValue(), 0.5f);
}

TEST_F(Locomotion, RunFastTwiceWalksAgain) {
  PlayerControl& control = Comp<PlayerControl>("/UI/WalkSlider");
  control.RunFast();
  EXPECT_TRUE(GameManager::Run);
  control.RunFast();
  EXPECT_FALSE(GameManager::Run);
  // Right of centre, so she walks. After two calls Run is off again and the speed is 1; with Run
  // still on it would be 1.6.
  Comp<Scrollbar>("/UI/WalkSlider").SetValue(0.7f);
  engine.Frame();
  EXPECT_FLOAT_EQ(Anim().GetSpeed(), 1.0f);
  control.abc();
  EXPECT_EQ(Comp<Scrollbar>("/UI/WalkSlider").GetValue(), 0.5f);
}

TEST_F(Locomotion, AnEmptyCurrentPlayerIsReportedOnceAndSkipped) {
  Comp<PlayerControl>("/UI/WalkSlider").CurrentPlayer = nullptr;
  // The reference is missed in each of the five frames, yet a single line is logged, so the report
  // does not flood the log.
  engine.Frames(5);
  EXPECT_EQ(engine.Lines("content_error").size(), 1u);
}

// Both effects go by frames, not seconds. Three frames turn her 3 x 2 = 6 degrees and bring the
// downward speed to -29.43; scaled by frame time it would be about -0.49.
TEST_F(Locomotion, MoveMouseTurnsWithTheLookAxisAndFallsFasterEveryFrame) {
  GameObject& o = engine->CreateObject("Looker");
  o.GetTransform().SetPosition({12, 20, 12});
  o.AddComponent<CharacterController>();
  MoveMouse* look = o.AddComponent<MoveMouse>();
  SetAxis("Mouse X", 1.0f);
  engine.Frames(3);
  EXPECT_NEAR(o.GetTransform().GetEulerAngles().y, 6.0f, 1e-3) << "speedH 2 degrees a frame";
  EXPECT_FLOAT_EQ(look->GetMoveVector().y, -9.81f * 3) << "gravity added once a frame, unscaled";
  // The look axis is still at 1, so the heading staying at 6 instead of reaching 8 is due to the
  // stop alone.
  PlayerControl::stopControls = true;
  engine.Frame();
  EXPECT_NEAR(o.GetTransform().GetEulerAngles().y, 6.0f, 1e-3);
}

}  // namespace
}  // namespace hearth
