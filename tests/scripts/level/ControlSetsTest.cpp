// One set of controls at a time, read from what the UI draws: the walking
// controls in play, only the driving ones in the car, and the walking ones
// again once the drive is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiRaycast.h"
#include "scripts/level/GameManager.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth::test {
namespace {

class ControlSets : public GameplayScene {
 protected:
  // Which of the two sets has anything drawn on screen.
  struct Drawn {
    bool walking = false;
    bool driving = false;
  };
  enum Set { Walking, Driving };
  // After a frame, only `set` has anything drawn.
  void ExpectOnly(const char* when, Set set) {
    engine.Frame();
    const Drawn d = WhatIsDrawn();
    EXPECT_EQ(d.walking, set == Walking) << when;
    EXPECT_EQ(d.driving, set == Driving) << when;
  }
  Drawn WhatIsDrawn() {
    Drawn drawn;
    for (const UiTarget& t : CollectUiTargets(
             {&engine->GetActiveScene(), &engine->GetPersistentScene()}, {1280, 720})) {
      const GameObject* o = engine->ResolveObject(t.object);
      if (!o) continue;
      const std::string path = o->GetPath();
      if (path.starts_with("/PlayCanvas/WalkingControls/")) drawn.walking = true;
      if (path.starts_with("/DriveCanvas/")) drawn.driving = true;
    }
    return drawn;
  }
};

TEST_F(ControlSets, DrivingShowsOnlyTheDrivingControlsAndWalkingOnlyTheWalkingOnes) {
  for (int level : {2, 4, 6, 13}) {
    SCOPED_TRACE("level " + std::to_string(level));
    for (int scheme : {0, 1, 2}) {
      SCOPED_TRACE("scheme " + std::to_string(scheme));
      Start(level, scheme);
      ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); }), 0);
      ClickOk();
      ExpectOnly("in play", Walking);
      GM().GuiOff();  // getting into the car
      GM().CarControls();
      ExpectOnly("driving", Driving);
      GM().CharacterControls();  // out of the car after the drive's talk
      ExpectOnly("after the drive", Walking);
      GM().GuiOff();  // a panel and back
      GM().GuiOn();
      ExpectOnly("after a panel", Walking);
    }
  }
}

}  // namespace
}  // namespace hearth::test
