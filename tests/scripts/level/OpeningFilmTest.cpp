// Level 0's opening film: the family asleep under the drifting camera, the
// daughter up and controlled behind the fade, then the tutorial.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/CutSceneCamera.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/player/PlayerMove.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

// The variant that GameManager.Daughter holds in level 0.
constexpr const char* kDaughter = "/Family/DaughterPajamas";

class OpeningFilm : public test::GameplayScene {};

TEST_F(OpeningFilm, TheMainCameraIsOffForNineteenSecondsAndThenTheDaughterIsControlled) {
  Start(0);
  EXPECT_TRUE(Comp<Animator>("/Sleepers/BedFather").GetBool("moveSleep"));
  for (const char* bed :
       {"/Sleepers/BedMother", "/Sleepers/BedFather", "/Sleepers/BedSon", "/Sleepers/BedDaughter"})
    EXPECT_TRUE(IsActive(bed)) << bed;
  double start = GameTime();
  // The main camera coming on marks the end of the film, so the checks below see the very frame of
  // the swap.
  int frames = FramesUntil([&] { return IsActive("/Cameras/MainCamera"); });
  ASSERT_GT(frames, 0);
  EXPECT_NEAR(GameTime() - start, 19.0, 1.0 / 60 + 1e-6);
  EXPECT_EQ(engine->Find("/Levels/Level0/Film"), nullptr) << "the film's set is gone";
  GameObject& daughter = Obj(kDaughter);
  EXPECT_EQ(GM().Daughter.Get(), &daughter);
  EXPECT_EQ(daughter.GetTag(), "Player");
  EXPECT_TRUE(daughter.GetComponent<PlayerMove>()->IsEnabled());
  EXPECT_EQ(
      Comp<PlayerControl>("/PlayCanvas/WalkingControls/ControlSet1/WalkSlider").CurrentPlayer.Get(),
      &daughter);
  glm::vec3 at = daughter.GetTransform().GetPosition();
  glm::vec3 marker = Obj("/Levels/Level0/Start").GetTransform().GetPosition();
  EXPECT_NEAR(at.x, marker.x, 1e-3);
  EXPECT_NEAR(at.z, marker.z, 1e-3);
  // Her sleeping double must vanish as the controlled daughter appears, or she would be seen
  // twice.
  EXPECT_FALSE(IsActive("/Sleepers/BedDaughter"));
  EXPECT_TRUE(IsActive("/Sleepers/BedSon")) << "the others sleep on";
  // ImageFade turns opaque at its 20th step, one step a frame. It must therefore have begun at
  // least 19 frames before the swap and still be in its hold.
  EXPECT_FLOAT_EQ(Comp<CanvasGroup>("/FadeCanvas/FadeImage").GetAlpha(), 1.0f)
      << "the swap happens behind the fade";
  EXPECT_FALSE(IsActive("/PopupCanvas/TutorialPanel"));
}

TEST_F(OpeningFilm, TheTutorialOpensTwentySecondsAfterTheStartAndNoInstructionsBefore) {
  Start(0);
  double start = GameTime();
  ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/TutorialPanel"); }), 0);
  EXPECT_NEAR(GameTime() - start, 20.0, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(Obj("/PopupCanvas").IsActiveSelf());
  EXPECT_TRUE(engine.Lines("content_error").empty());
  // Far longer than the 2 s after which other levels open their instructions, so a start by timer
  // would show up.
  engine.Seconds(30);
  EXPECT_FALSE(IsActive("/PopupCanvas/Instruction")) << "the tutorial starts them, not the film";
}

TEST_F(OpeningFilm, TheCameraStartsOnItsPointAndClosesInOnItsTargetEveryFrame) {
  Load(0);
  GameObject& camera = Obj("/Levels/Level0/Film");
  // Displaced before the first frame, so being near its start point afterwards proves that the
  // scene start put it there.
  camera.GetTransform().SetPosition({50, 50, 50});
  engine.Frame();
  glm::vec3 initial = Obj("/Levels/Level0/FilmStart").GetTransform().GetPosition();
  glm::vec3 target = Obj("/Levels/Level0/FilmTarget").GetTransform().GetPosition();
  EXPECT_LT(glm::distance(camera.GetTransform().GetPosition(), initial), 0.05f)
      << "moved to its initial point at start, then one frame of drift";
  EXPECT_TRUE(engine.HasLine("log", "\"message\":\"0\"")) << "it logs its level";
  float distance = glm::distance(camera.GetTransform().GetPosition(), target);
  // 600 frames are 10 s, well inside the 19 s before the film's set is removed, so the camera
  // reference stays valid throughout.
  for (int i = 0; i < 600; ++i) {
    engine.Frame();
    Transform& t = camera.GetTransform();
    float now = glm::distance(t.GetPosition(), target);
    // Strictly less than the frame before: a single frame of standstill already fails.
    ASSERT_LT(now, distance) << "frame " << i;
    distance = now;
    // Both vectors have length 1, so 0.999 means the camera looks within about 2.6 degrees of the
    // target. Normalizing needs some distance left, so the camera must not have arrived yet.
    ASSERT_GT(glm::dot(t.Forward(), glm::normalize(target - t.GetPosition())), 0.999f);
  }
}

}  // namespace
}  // namespace hearth
