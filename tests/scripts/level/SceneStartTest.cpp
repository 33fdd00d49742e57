// The level controller's scene start and its control sets, on the gameplay scene.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/GameManager.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

// Starts the gameplay scene with chosen stored values and checks which zones, cameras and controls
// end up active, what is reset and what is reported. A test either calls Start with a level and
// sometimes a control scheme, or calls Load, edits the scene and then steps a frame, so the edits
// are in place when the level is set up. Tests that need the play controls first wait for the
// instructions' button and then click it. Expected failures are read back from the engine's output
// lines.
class SceneStart : public test::GameplayScene {
 protected:
  // Counts each zone's own switch, whatever its parents' state. Every entry of LevelZones must be
  // set, as each is dereferenced.
  int ActiveZones() {
    int n = 0;
    for (const Ref<GameObject>& zone : GM().LevelZones) n += zone->IsActiveSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(SceneStart, AnEmptyStorePlaysLevelZeroWithSchemeZero) {
  Start(std::nullopt, std::nullopt);
  EXPECT_EQ(GM().Level, 0);
  EXPECT_EQ(GM().ControlNumber, 0);
  EXPECT_TRUE(IsActive("/Levels/Level0"));
  EXPECT_EQ(ActiveZones(), 1);
  EXPECT_FALSE(IsActive("/Cameras/MainCamera")) << "level 0 opens with the film";
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

TEST_F(SceneStart, OnlyTheStoredLevelsZoneIsActiveWhateverTheSceneSays) {
  // The first level, one between and the last.
  for (int level : {0, 3, 19}) {
    SCOPED_TRACE(level);
    // gtest runs SetUp once per test, so the loop calls it again for each further level.
    SetUp();
    Load(level);
    // Zones switched on in the content are switched off again.
    Obj("/Levels/Level5").SetActive(true);
    Obj("/Levels/Level7").SetActive(true);
    engine.Frame();
    // The count alone would accept a single wrong zone, so the stored level's own zone is checked
    // too.
    EXPECT_TRUE(GM().LevelZones[static_cast<size_t>(level)]->IsActiveSelf());
    EXPECT_EQ(ActiveZones(), 1);
  }
}

TEST_F(SceneStart, EmptyLevelEnablesEntriesAreSkippedAndTheRestActivated) {
  Load(3);
  GameManager::LevelOns& ons = GM().Le_Ons[3];
  // An empty entry comes before each real one, so a loop that stopped at the first empty one would
  // activate neither.
  ons.LevelEnables = {nullptr, Ref<GameObject>(Obj("/Props/Dog")), nullptr,
                      Ref<GameObject>(Obj("/Props/Football"))};
  engine.Frame();
  EXPECT_TRUE(Obj("/Props/Dog").IsActiveSelf());
  EXPECT_TRUE(Obj("/Props/Football").IsActiveSelf());
  EXPECT_FALSE(Obj("/Props/AlarmClock").IsActiveSelf()) << "another level's extra";
  EXPECT_EQ(engine->GetContentErrorCount(), 0) << "an empty entry is allowed";
}

TEST_F(SceneStart, RunAndTheTimeScaleAreResetByEveryStart) {
  // Run is static and outlives a scene, so it is set to the opposite of what the start must leave.
  GameManager::Run = true;
  Time::SetTimeScale(0.0f);
  Start(5);
  EXPECT_FALSE(GameManager::Run);
  EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
}

TEST_F(SceneStart, ThePlayControlsStayHiddenUntilTheInstructionsAreAcknowledged) {
  Start(3, 1);
  EXPECT_FALSE(IsActive("/PlayCanvas/TopBar"));
  for (const Ref<GameObject>& set : GM().Controls) EXPECT_FALSE(set->IsActiveSelf());
  // The assertion below ends the test if the button never shows, before anything is clicked.
  int frames = FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); });
  ASSERT_GT(frames, 0);
  ClickOk();
  EXPECT_TRUE(IsActive("/PlayCanvas/TopBar"));
  EXPECT_TRUE(IsActive("/PlayCanvas/WalkingControls/ControlSet1")) << "the stored scheme's set";
  EXPECT_FALSE(IsActive("/PlayCanvas/WalkingControls/ControlSet0"));
}

TEST_F(SceneStart, CarControlsThenCharacterControlsLeavesBothGroupsOnAndTheDashboardOff) {
  Start(9);
  GameManager& gm = GM();
  gm.CarControls();
  EXPECT_TRUE(IsActive("/DriveCanvas/DrivingControls"));
  EXPECT_TRUE(Comp<Canvas>("/DriveCanvas").IsEnabled());
  gm.CharacterControls();
  EXPECT_TRUE(IsActive("/DriveCanvas/DrivingControls"));
  EXPECT_TRUE(IsActive("/PlayCanvas/WalkingControls"));
  // The group's active flag and its canvas's enabled flag are separate: the group stays active
  // while the canvas is off.
  EXPECT_FALSE(Comp<Canvas>("/DriveCanvas").IsEnabled());
  // GuiOn and GuiOff touch neither group.
  gm.GuiOff();
  EXPECT_TRUE(IsActive("/DriveCanvas/DrivingControls"));
  EXPECT_FALSE(IsActive("/PlayCanvas/TopBar"));
  gm.GuiOn();
  EXPECT_TRUE(IsActive("/PlayCanvas/TopBar"));
}

TEST_F(SceneStart, ButtonClickPlaysTheClickAtFourFifthsVolume) {
  Start(3);
  // Starting the scene may already have logged sounds, so only the growth counts.
  size_t before = engine.Lines("sound").size();
  GM().ButtonClick();
  auto sounds = engine.Lines("sound");
  ASSERT_EQ(sounds.size(), before + 1);
  EXPECT_NE(sounds.back().find("\"clip\":\"click\""), std::string::npos) << sounds.back();
  EXPECT_NE(sounds.back().find("\"volume\":0.8"), std::string::npos) << sounds.back();
}

TEST_F(SceneStart, AStoredLevelOutsideTheLevelsDeactivatesEveryZoneAndStartsNothing) {
  // Just below the range, just past its end, and further past.
  for (int level : {-1, 20, 25}) {
    SCOPED_TRACE(level);
    SetUp();
    Load(level);
    // With one zone on beforehand, a count of zero shows that zones are switched off, not merely
    // left alone.
    Obj("/Levels/Level4").SetActive(true);
    engine.Frame();
    EXPECT_EQ(ActiveZones(), 0);
    EXPECT_TRUE(engine.HasLine("content_error", "outside 0 to 19"));
    EXPECT_TRUE(IsActive("/Cameras/MainCamera")) << "no film";
    EXPECT_FALSE(Obj("/Family/Mother").IsActiveSelf()) << "no member made controllable";
    engine.Seconds(8);
    EXPECT_FALSE(IsActive("/PopupCanvas/Instruction")) << "no instructions";
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f) << "play goes on";
    EXPECT_FALSE(IsActive("/FadeCanvas/StartView")) << "the overlay still fades out";
  }
}

TEST_F(SceneStart, AStoredSchemeWithoutAControlSetIsReportedAndPlayGoesOn) {
  Start(3, 7);
  ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); }), 0);
  ClickOk();
  EXPECT_TRUE(engine.HasLine("content_error", "GameManager.Controls (C_Num) has no entry 7"));
  EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
  EXPECT_TRUE(IsActive("/PlayCanvas/TopBar"));
  EXPECT_FALSE(IsActive("/PopupCanvas"));
  // No other set stands in for the missing one.
  for (const Ref<GameObject>& set : GM().Controls) EXPECT_FALSE(set->IsActiveSelf());
}

}  // namespace
}  // namespace hearth
