// Choosing the member's animation, and the camera that follows it.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/physics/Physics.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/RPGCamera.h"
#include "tests/support/FamilyHouse.h"

namespace hearth {
namespace {

class PlayerAnimation : public test::FamilyHouse {
 protected:
  void SetUp() override {
    FamilyHouse::SetUp();
    Comp<RPGCamera>("/Main Camera").SetEnabled(false);
    // Both members stand still on the floor: the test writes the axis, not the mover.
    Comp<PlayerMove>("/Family/Daughter").speed = 0;
    Comp<PlayerMove>("/ClipMember").speed = 0;
  }
};

TEST_F(PlayerAnimation, ChoosesIdleWalkOrRunOnBothBackEnds) {
  struct Case {
    const char* name;
    float v;
    bool sprint;
    bool walk, run, idle;  // state machine
    const char* clip;      // clip animation
  };
  const Case cases[] = {
      {"slow forward", 0.5f, false, true, false, false, "Walk"},
      {"fast forward sprinting", 0.95f, true, false, true, false, "Run"},
      {"fast forward walking", 0.95f, false, true, false, false, "Walk"},
      {"backward", -0.5f, false, true, false, false, "Idle"},
      {"exactly 0.9", 0.9f, false, false, false, true, "Idle"},
      {"standing", 0.0f, false, false, false, true, "Idle"},
  };
  for (const Case& c : cases) {
    SetUp();
    Settle();
    Comp<PlayerInputControllerC>("/Family/Daughter")
        .SetEnabled(false);  // keep the sprint flag as set
    Comp<PlayerInputControllerC>("/ClipMember").SetEnabled(false);
    Comp<PlayerInputControllerC>("/Family/Daughter").sprint = c.sprint;
    Comp<PlayerInputControllerC>("/ClipMember").sprint = c.sprint;
    Animator& a = Comp<Animator>("/Family/Daughter");
    a.SetBool("idle", false);  // standing still while settling set it, and nothing clears it
    SetAxis("Vertical", c.v);
    engine.Frame();
    EXPECT_EQ(a.GetBool("walk"), c.walk) << c.name;
    EXPECT_EQ(a.GetBool("run"), c.run) << c.name;
    EXPECT_EQ(a.GetBool("idle"), c.idle) << c.name;
    engine.Frames(30);  // let the cross-fade finish
    EXPECT_EQ(Comp<Animation>("/ClipMember").GetCurrentClip(), c.clip) << c.name;
  }
}

TEST_F(PlayerAnimation, WalkAndRunWinOverAStuckIdle) {
  Settle();
  SetAxis("Vertical", 0.0f);
  engine.Frames(5);
  ASSERT_TRUE(Comp<Animator>("/Family/Daughter").GetBool("idle"));
  SetAxis("Vertical", 0.5f);
  engine.Frames(2);
  EXPECT_TRUE(Comp<Animator>("/Family/Daughter").GetBool("idle")) << "nothing clears idle";
  EXPECT_EQ(Comp<Animator>("/Family/Daughter").GetCurrentStateName(), "walk");
}

TEST_F(PlayerAnimation, InTheAirNoWalkOrRunAndClipsPlayRun) {
  Settle();
  SetAxis("Vertical", 0.5f);
  Obj("/Family/Daughter").GetTransform().SetPosition({0, 6, 0});
  Obj("/ClipMember").GetTransform().SetPosition({10, 6, -10});
  engine.Frames(20);
  EXPECT_FALSE(Comp<Animator>("/Family/Daughter").GetBool("walk"));
  EXPECT_FALSE(Comp<Animator>("/Family/Daughter").GetBool("run"));
  EXPECT_EQ(Comp<Animation>("/ClipMember").GetCurrentClip(), "Run");
}

TEST_F(PlayerAnimation, PausedGameChangesNothing) {
  Settle();
  SetAxis("Vertical", 0.5f);
  engine.Frames(30);
  Time::SetTimeScale(0.0f);
  SetAxis("Vertical", 0.95f);
  Comp<PlayerInputControllerC>("/Family/Daughter").sprint = true;
  engine.Frames(30);
  EXPECT_TRUE(Comp<Animator>("/Family/Daughter").GetBool("walk"));
  EXPECT_FALSE(Comp<Animator>("/Family/Daughter").GetBool("run"));
  EXPECT_EQ(Comp<Animation>("/ClipMember").GetCurrentClip(), "Walk");
}

class Camera : public test::FamilyHouse {
 protected:
  RPGCamera& Cam() { return Comp<RPGCamera>("/Main Camera"); }
  Transform& CamT() { return Obj("/Main Camera").GetTransform(); }
};

TEST_F(Camera, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, out;
  };
  for (Case c : {Case{-370, -10, 70, -10}, Case{-365, -360, 360, -5}, Case{365, -360, 400, 5},
                 Case{30, -10, 70, 30}, Case{80, -10, 70, 70}})
    EXPECT_FLOAT_EQ(RPGCamera::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST_F(Camera, PitchStopsAtItsLimitsAndXSpeedZeroStopsOnlyTheHeading) {
  SetAxis("Mouse Y", -1.0f);
  engine.Frames(60);
  EXPECT_FLOAT_EQ(Cam().GetPitch(), 70.0f);
  SetAxis("Mouse Y", 1.0f);
  engine.Frames(60);
  EXPECT_FLOAT_EQ(Cam().GetPitch(), -10.0f);
  Cam().xSpeed = 0;
  float heading = Cam().GetHeading();
  SetAxis("Mouse X", 1.0f);
  SetAxis("Mouse Y", -0.5f);
  engine.Frames(3);
  EXPECT_FLOAT_EQ(Cam().GetHeading(), heading);
  EXPECT_GT(Cam().GetPitch(), -10.0f);
}

TEST_F(Camera, TheMemberTurnsToTheCameraHeadingOnlyWhileAMovementAxisIsNonZero) {
  Transform& member = Obj("/Family/Daughter").GetTransform();
  member.SetEulerAngles({0, 200, 0});
  SetAxis("Mouse X", 1.0f);  // 5 degrees a frame
  engine.Frames(4);
  EXPECT_NEAR(member.GetEulerAngles().y, 200.0f, 1e-3) << "orbiting leaves the member as it was";
  SetAxis("Mouse X", 0.0f);
  SetAxis("Horizontal", 0.3f);
  engine.Frame();
  EXPECT_NEAR(member.GetEulerAngles().y, Cam().GetHeading(), 1e-3);
}

TEST_F(Camera, FollowsBehindAndAboveAndPullsInFrontOfAnEnvWallOnly) {
  // The daughter stands behind the wall at z = 4, looking away from it.
  Obj("/Family/Daughter").GetTransform().SetPosition({-5, 0, 6});
  Comp<PlayerMove>("/Family/Daughter").SetEnabled(false);
  engine.Frame();
  glm::vec3 p = CamT().GetPosition();
  // Heading 0, pitch 0: 4 behind the look point, 1.2 up, 0.15 to the left.
  EXPECT_NEAR(p.z, 4.1f + 0.1f, 1e-3) << "the wall's face at z = 4.1, plus 0.1 along its normal";
  Obj("/House/WallWest").SetTag("Untagged");
  engine.Frame();
  p = CamT().GetPosition();
  EXPECT_NEAR(p.z, 2.0f, 1e-3);
  EXPECT_NEAR(p.y, 1.2f, 1e-3);
  EXPECT_NEAR(p.x, -5.0f + 0.15f * 4.0f, 1e-3);
}

TEST_F(Camera, AnUntaggedObjectBeforeTheWallNeitherStopsNorHidesIt) {
  Obj("/Family/Daughter").GetTransform().SetPosition({-5, 0, 6});
  Comp<PlayerMove>("/Family/Daughter").SetEnabled(false);
  // The crate stands on the line from the look point to the wall.
  Obj("/House/Crate").GetTransform().SetPosition({-4.7f, 1.0f, 5.0f});
  engine.Frame();
  EXPECT_NEAR(CamT().GetPosition().z, 4.2f, 1e-3) << "still in front of the wall behind the crate";
}

TEST_F(Camera, AWallCloseBehindNeverPutsTheCameraInsideTheMember) {
  // Heading 0: the camera looks along +z; the wall's face is at z = 4.1.
  struct Case {
    float z;     // the daughter's distance from the wall's face, plus 4.1
    bool moved;  // the wall's stop alone would be too near: the view swung round her or rose
  };
  Comp<PlayerMove>("/Family/Daughter").SetEnabled(false);
  Transform& member = Obj("/Family/Daughter").GetTransform();
  for (Case c : {Case{4.3f, true}, Case{4.5f, true}, Case{4.9f, true}, Case{6.0f, false}}) {
    member.SetPosition({-5, 0, c.z});
    engine.Frame();
    const glm::vec3 cam = CamT().GetPosition();
    // Her capsule: radius 0.3, 1.7 tall, feet at 0: its core from 0.3 to 1.4 m up.
    const glm::vec3 core{-5.0f, std::clamp(cam.y, 0.3f, 1.4f), c.z};
    EXPECT_GE(glm::length(cam - core), 0.3f + RPGCamera::kClearance - 1e-3f) << c.z;
    EXPECT_GT(cam.z, 4.1f) << "on her side of the wall, " << c.z;
    const bool swung = std::abs((CamT().GetRotation() * glm::vec3(0, 0, 1)).x) > 1e-2f;
    const bool raised = cam.y > 1.2f + 1e-3f;
    EXPECT_EQ(swung || raised, c.moved) << c.z;
    if (swung) {
      EXPECT_GE(glm::length(cam - glm::vec3(-5.0f + 0.15f, 1.2f, c.z)), RPGCamera::kNearestView - 1e-2f)
          << c.z;
    }
    EXPECT_FLOAT_EQ(Cam().GetHeading(), 0.0f) << c.z << ": the player's heading stays";
  }
}

}  // namespace
}  // namespace hearth
