// Every button of every scene takes a finger's press on a phone: its touch
// target (the area the pointers hit test) is at least 48 dp each way at a
// phone's 844 x 390 (CSS pixels, which are dp), however small it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/UiLayout.h"
#include "engine/scenes/Content.h"
#include "engine/ui/Widgets.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

constexpr float kFingerDp = 48.0f;

TEST(TouchTargets, EveryButtonIsAtLeast48DpOnAPhone) {
  test::TestEngineOptions options = WithoutSystems();
  options.content = HEARTH_SOURCE_DIR "/content";
  test::TestEngine engine(options);
  const SafeArea phone = GetSafeArea({844.0f, 390.0f}, 0.0f);
  std::vector<std::string> seen;
  int buttons = 0;
  for (const auto& [name, file] : engine->GetContent().GetBuildList().scenes) {
    if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
    seen.push_back(file);
    ASSERT_TRUE(engine->LoadSceneNow(name)) << name;
    engine->GetActiveScene().ForEachObject([&](GameObject& object) {
      const Button* button = object.GetComponent<Button>();
      if (!button || !object.GetComponent<RectTransform>()) return;
      const UiRect drawn = PlaceObject(object, phone);
      const glm::vec2 size = GetTouchTarget(drawn, phone.scale).Size();
      EXPECT_GE(std::min(size.x, size.y), kFingerDp - 0.01f)
          << name << ": " << object.GetPath() << " takes presses over " << size.x << " x "
          << size.y << " dp on a phone";
      ++buttons;
    });
  }
  EXPECT_GT(buttons, 60);  // every scene's buttons, the panels' hidden ones too
}

TEST(TouchTargets, ASmallButtonTakesPressesAroundItAndABigOneOnlyOnItself) {
  const UiRect small{{100, 100}, {140, 120}};
  const UiRect target = GetTouchTarget(small, 0.5f);  // 42 window pixels at this scale
  EXPECT_EQ(target.Centre(), small.Centre());
  EXPECT_FLOAT_EQ(target.Size().x, 42.0f);
  EXPECT_FLOAT_EQ(target.Size().y, 42.0f);
  const UiRect big{{0, 0}, {300, 90}};
  EXPECT_EQ(GetTouchTarget(big, 1.0f).Size(), big.Size());
}

}  // namespace
}  // namespace hearth::desktop
