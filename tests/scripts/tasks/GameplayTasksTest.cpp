// The task zones as the gameplay scene places them.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/CarDesign.h"
#include "scripts/tasks/FootBall.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

using GameplayTasks = test::GameplayScene;

// The kicks are tuned to the pitch: each pass reaches the asked child and
// comes back near the father, all on the pitch.
TEST_F(GameplayTasks, ThePitchCarriesEachPassToItsChildAndBack) {
  Start(7, 1);
  FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); });
  // She starts facing east, to the pitch, the camera behind her.
  ClickOk();
  // A step ahead into the family's huddle, its talk read and closed, and on
  // onto the pitch.
  engine->GetInput().SetAxis("Vertical", 1);
  engine.Frames(18);
  engine->GetInput().SetAxis("Vertical", 0);
  engine.Frame();
  for (int line = 0; line < 10 && IsActive("/DialogueCanvas/ChatBox/Next"); ++line)
    ASSERT_TRUE(engine->DeliverClick("/DialogueCanvas/ChatBox/Next"));
  ASSERT_TRUE(engine->DeliverClick("/DialogueCanvas/ChatBox/Close"));
  engine->GetInput().SetAxis("Vertical", 1);
  engine.Frames(30);
  engine->GetInput().SetAxis("Vertical", 0);
  engine.Frame();
  ASSERT_TRUE(IsActive("/PlayCanvas/FootballControls"));
  GameObject& ball = Obj("/Levels/Level7/Pitch/Ball");
  struct Pass {
    const char* button;
    const char* child;
  };
  for (Pass p : {Pass{"PassDaughter", "/Family/DaughterSchool"}, Pass{"PassSon", "/Family/Son"}}) {
    engine->GetInput().QueueClick(std::string("/PlayCanvas/FootballControls/") + p.button);
    engine.Seconds(5.8);
    glm::vec3 at = ball.GetTransform().GetPosition();
    glm::vec3 child = Obj(p.child).GetTransform().GetPosition();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(child.x, child.z)), 1.2f)
        << p.button << " ball " << at.x << "," << at.z << " child " << child.x << "," << child.z;
    engine.Seconds(5.0);
    glm::vec3 home = Obj("/Levels/Level7/Pitch/Home").GetTransform().GetPosition();
    EXPECT_LT(glm::distance(ball.GetTransform().GetPosition(), home), 3.5f)
        << p.button << " return";
    EXPECT_TRUE(IsActive("/PlayCanvas/FootballControls")) << "the ball stayed on the pitch";
    engine.Seconds(0.5);
  }
  EXPECT_EQ(Comp<FootBall>("/Levels/Level7/Pitch/Ball").count, 2);
  EXPECT_FALSE(IsActive("/PlayCanvas/OutOfPlay"));
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

// The children's catch zones run with them, and only in the catch level.
TEST_F(GameplayTasks, TheCatchZonesAreOnlyInTheCatchLevel) {
  for (int level : {7, 8}) {
    Start(level, 1);
    EXPECT_EQ(IsActive("/Family/Son/CatchZone"), level == 8) << level;
    EXPECT_EQ(IsActive("/Family/DaughterSchool/CatchZone"), level == 8) << level;
  }
}

// The garage's repaint is a change to see: its paint is not the one the car
// comes in (the level setup's Paint2).
TEST_F(GameplayTasks, TheGarageRepaintsTheCarAnotherColour) {
  Start(18);
  const glm::vec4 comesIn = GM().CarMats.at(1).color;
  const glm::vec4 repaint = Comp<CarDesign>("/Levels/Level18/Garage").NewMat.color;
  EXPECT_GT(glm::length(glm::vec3(repaint) - glm::vec3(comesIn)), 0.2f);
}

// Level 13: the father is away and the mother drives the children, seen at
// the wheel: her seated figure in his seat, in his driving pose.
TEST_F(GameplayTasks, TheMotherSitsAtTheWheelWhenTheFatherIsAway) {
  Start(13);
  FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); });
  ClickOk();
  GameObject* mother = GM().Mother.Get();
  ASSERT_NE(mother, nullptr);
  mother->GetTransform().SetPosition(Obj("/Car/SitPlayer").GetTransform().GetPosition());
  ASSERT_GT(FramesUntil([&] { return IsActive("/PlayCanvas/CarInButton"); }, 120), 0);
  engine->GetInput().QueueClick("/PlayCanvas/CarInButton");
  engine.Seconds(1.5);
  ASSERT_TRUE(IsActive("/Car/CarMother"));
  EXPECT_FALSE(IsActive("/Car/CarFather"));
  EXPECT_EQ(Obj("/Car/CarMother").GetTransform().GetLocalPosition(),
            Obj("/Car/CarFather").GetTransform().GetLocalPosition());
  EXPECT_EQ(Comp<MeshRenderer>("/Car/CarMother").pose, "drive");
}

}  // namespace
}  // namespace hearth
