// The control-scheme choice in the gameplay scene's settings panel, played
// through its buttons.
#include <gtest/gtest.h>

#include "scripts/frontend/CharacterControls.h"
#include "scripts/level/GameManager.h"
#include "engine/ui/Widgets.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

// The position in this list is the scheme number kept under "C_Num", and the pages below follow
// the same order: 1 is the Sliders choice and 2 the LeftHanded one.
constexpr const char* kSets[] = {"/PlayCanvas/WalkingControls/ControlSet0",
                                 "/PlayCanvas/WalkingControls/ControlSet1",
                                 "/PlayCanvas/WalkingControls/ControlSet2"};
constexpr const char* kPages[] = {"/PopupCanvas/ControlsTutorial/Page0",
                                  "/PopupCanvas/ControlsTutorial/Page1",
                                  "/PopupCanvas/ControlsTutorial/Page2"};

class ControlScheme : public test::GameplayScene {
 protected:
  // Level 3 past its instructions, with the scheme of the store.
  void Play(std::optional<int> stored) {
    // An empty value leaves the store as it is, so the game falls back to scheme 0 or, after an
    // earlier choice, uses what was kept.
    Start(3, stored);
    ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); }), 0);
    ClickOk();
  }
  void Click(const std::string& path) {
    // A queued click is handled in the next frame. The trace line proves that the button took it,
    // which a hidden or covered button would not.
    engine->GetInput().QueueClick(path);
    engine.Frame();
    ASSERT_TRUE(engine.HasLine("click", "\"path\":\"" + path + "\",\"delivered\":true")) << path;
  }
  int VisibleSets() {
    int n = 0;
    for (const char* set : kSets) n += IsActive(set) ? 1 : 0;
    return n;
  }
};

TEST_F(ControlScheme, WithNothingStoredTheGameUsesSchemeZero) {
  Play(std::nullopt);
  EXPECT_TRUE(IsActive(kSets[0]));
  EXPECT_EQ(VisibleSets(), 1);
}

TEST_F(ControlScheme, TheJoystickSchemesCarryAJoystickOnTheMovementAxes) {
  Play(std::nullopt);
  // Scheme 1 is left out because the sliders carry no joystick to check here.
  for (const char* set : {kSets[0], kSets[2]}) {
    const Joystick& stick = Comp<Joystick>(std::string(set) + "/Joystick");
    EXPECT_EQ(stick.horizontalAxis, "Horizontal") << set;
    EXPECT_EQ(stick.verticalAxis, "Vertical") << set;
  }
  EXPECT_EQ(Obj("/GameManager").GetComponent<GameManager>()->Joystick.Get(),
            &Obj(std::string(kSets[0]) + "/Joystick"));
}

TEST_F(ControlScheme, ChoosingASchemeStoresItAndShowsItsPageUntilConfirmed) {
  Play(0);
  Click("/PlayCanvas/TopBar/SettingsButton");
  EXPECT_TRUE(IsActive("/PopupCanvas/Setting"));
  Click("/PopupCanvas/Setting/LeftHanded");
  // The choice is stored when the button is clicked, before the page is confirmed.
  EXPECT_EQ(engine->GetSettings().GetInt("C_Num"), 2);
  EXPECT_EQ(Comp<CharacterControls>("/PlayCanvas").value, 2);
  EXPECT_EQ(VisibleSets(), 0) << "every set hidden while the page explains";
  EXPECT_FALSE(IsActive("/PopupCanvas/Setting"));
  EXPECT_TRUE(IsActive(kPages[2]));
  EXPECT_FALSE(IsActive(kPages[0]));
  // The page has no time limit: the controls stay hidden until its button is clicked.
  engine.Seconds(5);
  EXPECT_EQ(VisibleSets(), 0);
  Click(std::string(kPages[2]) + "/OkButton");
  EXPECT_TRUE(IsActive(kSets[2]));
  EXPECT_EQ(VisibleSets(), 1);
  EXPECT_FALSE(Obj("/PopupCanvas").IsActiveSelf());
  EXPECT_FALSE(Obj("/PopupCanvas/ControlsTutorial").IsActiveSelf());
  // Checks each page's own flag, because a page left on under a closed parent would reappear the
  // next time the tutorial opens.
  for (const char* page : kPages) EXPECT_FALSE(Obj(page).IsActiveSelf()) << page;
}

TEST_F(ControlScheme, TheNextSceneStartUsesTheNewSchemeButThisSceneTheOldOne) {
  Play(0);
  Click("/PlayCanvas/TopBar/SettingsButton");
  Click("/PopupCanvas/Setting/Sliders");
  Click(std::string(kPages[1]) + "/OkButton");
  // Re-showing the controls by the scheme stored at scene start (the instructions' OK).
  GM().StartOk();
  EXPECT_TRUE(IsActive(kSets[0]));
  // The store already holds 1, but the manager keeps the number it read when the scene started.
  EXPECT_EQ(GM().ControlNumber, 0);

  SetUp();
  Play(std::nullopt);  // the store keeps the choice
  EXPECT_EQ(GM().ControlNumber, 1);
  EXPECT_TRUE(IsActive(kSets[1]));
  EXPECT_EQ(VisibleSets(), 1);
}

TEST_F(ControlScheme, ASchemeWithoutAPageOrASetIsReportedAndNothingBreaks) {
  Play(0);
  CharacterControls& controls = Comp<CharacterControls>("/PlayCanvas");
  // Called directly, as no button offers 5. The missing page is reported here and the missing
  // control set in Tutorial, so each call has its own error.
  controls.ControlsChange(5);
  EXPECT_TRUE(engine.HasLine("content_error", "/PopupCanvas/ControlsTutorial has no child 5"));
  controls.Tutorial();
  EXPECT_TRUE(engine.HasLine("content_error", "CharacterControls.Controls has no entry 5"));
  EXPECT_EQ(VisibleSets(), 0);
  EXPECT_FALSE(Obj("/PopupCanvas/ControlsTutorial").IsActiveSelf());
}

}  // namespace
}  // namespace hearth
