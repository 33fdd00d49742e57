// Panels hold the screen: while a modal panel shows, its backdrop takes every
// press, so no control drawn beneath it responds; a panel opened over another
// comes to the top and its buttons work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth::test {
namespace {

// Every control of play a player could press, each forced on for the test,
// as they once stayed drawn around the panels.
const std::vector<std::string> kPlayControls = {
    "/PlayCanvas/TopBar/PauseButton",
    "/PlayCanvas/TopBar/InfoButton",
    "/PlayCanvas/TopBar/SettingsButton",
    "/PlayCanvas/WalkingControls/ControlSet0/RunButton",
    "/PlayCanvas/WalkingControls/ControlSet2/RunButton",
    "/PlayCanvas/CarInButton",
    "/PlayCanvas/FootballControls/PassDaughter",
    "/PlayCanvas/FootballControls/PassSon",
    "/DriveCanvas/Accelerate",
    "/DriveCanvas/Brake",
    "/DriveCanvas/Reverse",
};

class PanelsHoldTheScreen : public GameplayScene {
 protected:
  void ShowEveryControl() {
    for (const std::string& path : kPlayControls)
      for (GameObject* o = &Obj(path); o; o = o->GetParent()) o->SetActive(true);
    Comp<Canvas>("/DriveCanvas").SetEnabled(true);
  }
  bool Delivered(const std::string& path) {
    return engine.HasLine("click", "\"path\":\"" + path + "\",\"delivered\":true");
  }
  void Press(const std::string& path) {
    engine->GetInput().QueueClick(path);
    engine.Frame();
  }
};

struct PanelCase {
  std::vector<std::string> open;  // activated in order; the last one is the panel
  std::string ownButton;          // a button of the panel, which still works
};

class EachPanel : public PanelsHoldTheScreen, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(EachPanel, NoControlBeneathItTakesAPress) {
  const PanelCase& c = GetParam();
  Start(7);  // the football game: its pass buttons are among the controls
  FramesUntil([&] { return Obj("/PopupCanvas/Instruction/OkButton").IsActiveInHierarchy(); });
  ClickOk();
  for (const char* panel : {"Instruction", "Info", "Pause", "Win", "Loose", "WinEnd", "RateUs",
                            "Setting", "ControlsTutorial", "TutorialPanel"})
    Obj(std::string("/PopupCanvas/") + panel).SetActive(false);
  ShowEveryControl();
  Obj("/PopupCanvas").SetActive(true);
  for (const std::string& path : c.open) Obj(path).SetActive(true);
  engine.Frame();
  for (const std::string& control : kPlayControls) {
    // Not merely switched off (the pass buttons wait for their turn): the panel covers it.
    const bool responds = Comp<Button>(control).RespondsToClicks();
    Press(control);
    EXPECT_FALSE(Delivered(control)) << control << " took a press under the panel";
    if (responds) {
      EXPECT_TRUE(engine.HasLine(
          "click",
          "\"path\":\"" + control + "\",\"delivered\":false,\"covered_by\":\"" + c.open.back()))
          << control;
    }
  }
  if (!c.ownButton.empty()) {
    Press(c.ownButton);
    EXPECT_TRUE(Delivered(c.ownButton));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EachPanel,
    ::testing::Values(PanelCase{{"/PopupCanvas/Pause"}, "/PopupCanvas/Pause/Resume"},
                      PanelCase{{"/PopupCanvas/Win"}, "/PopupCanvas/Win/RateUs"},
                      PanelCase{{"/PopupCanvas/Loose"}, "/PopupCanvas/Loose/Home"},
                      PanelCase{{"/PopupCanvas/WinEnd"}, "/PopupCanvas/WinEnd/Home"},
                      PanelCase{{"/PopupCanvas/Info"}, "/PopupCanvas/Info/OkButton"},
                      PanelCase{{"/PopupCanvas/Instruction"}, ""},
                      PanelCase{{"/PopupCanvas/RateUs"}, "/PopupCanvas/RateUs/Rate"},
                      PanelCase{{"/PopupCanvas/Setting"}, "/PopupCanvas/Setting/Close"},
                      PanelCase{
                          {"/PopupCanvas/ControlsTutorial", "/PopupCanvas/ControlsTutorial/Page0"},
                          "/PopupCanvas/ControlsTutorial/Page0/OkButton"},
                      PanelCase{{"/PopupCanvas/TutorialPanel"}, ""}),
    [](const ::testing::TestParamInfo<PanelCase>& info) {
      const std::string& path = info.param.open.back();
      std::string name = path.substr(path.rfind('/') + 1);
      return name;
    });

TEST_F(PanelsHoldTheScreen, KeysDoNotMoveTheMemberUnderThePausePanel) {
  Start(3);
  FramesUntil([&] { return Obj("/PopupCanvas/Instruction/OkButton").IsActiveInHierarchy(); });
  ClickOk();
  engine.Frames(30);
  GameObject* member = engine->Find(GM().PlayerControl.Get()
                                        ->GetComponent<hearth::PlayerControl>()
                                        ->CurrentPlayer.Get()
                                        ->GetPath());
  ASSERT_NE(member, nullptr);
  auto hold = [&](bool held) {
    engine->GetInput().SetKey(Key::Key_W, held);
    engine->GetInput().SetAxis("Vertical", held ? 1.0f : 0.0f);
    engine->GetInput().SetButton("Jump", held);
  };
  GM().PauseMenu();
  engine.Frame();
  ASSERT_EQ(engine->GetClock().timeScale, 0.0f);
  const glm::vec3 before = member->GetTransform().GetPosition();
  hold(true);
  engine.Frames(60);
  hold(false);
  engine.Frame();
  EXPECT_EQ(member->GetTransform().GetPosition(), before);
  // Resumed, the same keys walk her on.
  Press("/PopupCanvas/Pause/Resume");
  hold(true);
  engine.Frames(60);
  hold(false);
  EXPECT_NE(member->GetTransform().GetPosition(), before);
}

// Won while the tutorial shows (L held a frame): the complete panel opens over
// the tutorial's shade and each of its buttons takes the press.
TEST_F(PanelsHoldTheScreen, TheCompletePanelOverTheTutorialWorks) {
  for (const char* button : {"NextLevel", "Home", "RateUs"}) {
    SCOPED_TRACE(button);
    Start(0);
    ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/TutorialPanel"); }, 60 * 40), 0);
    engine->GetInput().SetKey(Key::Key_L, true);
    engine.Frame();
    engine->GetInput().SetKey(Key::Key_L, false);
    ASSERT_GT(
        FramesUntil(
            [&] { return engine->GetClock().timeScale == 0.0f && IsActive("/PopupCanvas/Win"); },
            60 * 10),
        0);
    ASSERT_TRUE(IsActive("/PopupCanvas/TutorialPanel"));
    const std::string path = std::string("/PopupCanvas/Win/") + button;
    Press(path);
    EXPECT_TRUE(Delivered(path));
  }
}

// Escape presses the pause button in play, and the shown panel's Resume or
// Close; a panel without one (the task to read) keeps the key to itself.
TEST_F(PanelsHoldTheScreen, EscapePausesAndClosesThePanelThatShows) {
  auto escape = [&] {
    engine->GetInput().SetKey(Key::Key_Escape, true);
    engine.Frame();
    engine->GetInput().SetKey(Key::Key_Escape, false);
    engine.Frame();
  };
  Start(3);
  ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); }), 0);
  escape();
  EXPECT_TRUE(IsActive("/PopupCanvas/Instruction"));
  ClickOk();
  escape();
  EXPECT_TRUE(IsActive("/PopupCanvas/Pause"));
  EXPECT_EQ(engine->GetClock().timeScale, 0.0f);
  escape();
  EXPECT_FALSE(IsActive("/PopupCanvas/Pause"));
  EXPECT_EQ(engine->GetClock().timeScale, 1.0f);
  Press("/PlayCanvas/TopBar/SettingsButton");
  ASSERT_TRUE(IsActive("/PopupCanvas/Setting"));
  escape();
  EXPECT_FALSE(IsActive("/PopupCanvas/Setting"));
  EXPECT_FALSE(IsActive("/PopupCanvas/Pause"));
  EXPECT_EQ(engine.Lines("click").size(), 5u);  // OK, pause, resume, settings, close: one each
}

}  // namespace
}  // namespace hearth::test
