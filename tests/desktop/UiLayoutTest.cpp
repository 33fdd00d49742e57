/*
 * Checks the desktop UI layout in window pixels, first as plain geometry and then on real scenes.
 * The geometry tests give GetCanvasScale and PlaceRect hand-computed cases and load no scene. The
 * last test runs the engine on the source tree's content, waits for the ad banner, then for each
 * scene and window size turns the overlay's top inset into a safe area and places the active texts
 * and buttons in it. Those rectangles are tested against the banner and window, then against one
 * another. Layout input has y growing upwards while results have y growing downwards, so expected
 * values are flipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "desktop/AdOverlay.h"
#include "desktop/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "scripts/ads/AdvertisementManager.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

TEST(UiLayout, CanvasScaleFollowsTheWindowFromThe1280x720Reference) {
  struct Case {
    float w, h, scale;
  };
  // Where the width is not zero, the expected scale is the smaller of w/1280 and h/672. For
  // 1600x720 that is min(1.25, 1.071), so the height decides; for 1024x768 it is min(0.8, 1.143),
  // so the width decides. A zero width yields 1, not a scale of 0.
  for (Case c : {Case{1280, 720, 1.0f}, Case{2560, 1440, 2.0f}, Case{1600, 900, 1.25f},
                 Case{640, 360, 0.5f}, Case{0, 720, 1.0f},
                 // Far from 16:9 the layout keeps 1280 wide and 672 tall.
                 Case{1280, 1440, 1.0f}, Case{1024, 768, 0.8f}, Case{844, 340, 340 / 672.0f},
                 Case{1600, 720, 720 / 672.0f}})
    EXPECT_NEAR(GetCanvasScale(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h;
}

TEST(UiLayout, RectTransformsPlaceWidgetsFromTheirAnchorsAndPivot) {
  test::TestEngine engine(WithoutSystems());
  RectTransform* rect = engine->CreateObject("W").AddComponent<RectTransform>();
  const UiRect window{{0, 0}, {1280, 720}};
  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    float scale;
    UiRect expected;  // window pixels, y down
  };
  // Anchors are fractions of the parent, and size is added to the span between them. In the top
  // strip case the span is 1280 by 0, so the rect is 1280 - 20 = 1260 wide and 50 tall. Its pivot,
  // the middle of its top edge, lies 10 below the window's top, giving x 10 to 1270 and y 10 to
  // 60.
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       1,
       {{590, 335}, {690, 385}}},
      {"moved up and right (y grows upwards)",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 100},
       {100, 50},
       1,
       {{690, 235}, {790, 285}}},
      {"top-left corner, pivot top-left",
       {0, 1},
       {0, 1},
       {0, 1},
       {40, -40},
       {400, 200},
       1,
       {{40, 40}, {440, 240}}},
      {"bottom-right corner, pivot bottom-right",
       {1, 0},
       {1, 0},
       {1, 0},
       {-10, 10},
       {50, 20},
       1,
       {{1220, 690}, {1270, 710}}},
      {"stretched, inset 20 on every side",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       1,
       {{20, 20}, {1260, 700}}},
      {"stretched across the top, 50 tall",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, -10},
       {-20, 50},
       1,
       {{10, 10}, {1270, 60}}},
      {"offsets and sizes scale with the window",
       {0, 1},
       {0, 1},
       {0, 1},
       {40, -40},
       {400, 200},
       2,
       {{80, 80}, {880, 480}}},
  };
  for (const Case& c : cases) {
    // One RectTransform serves all the cases, so each case must set all five fields or it would
    // inherit values from the one before.
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->position = c.position;
    rect->size = c.size;
    // The parent grows with the scale: the last case is placed in 2560x1440, where the offset of
    // 40 becomes 80 and the 400x200 size becomes 800x400.
    const UiRect parent{window.min, window.max * c.scale};
    const UiRect got = PlaceRect(parent, rect, c.scale);
    EXPECT_NEAR(got.min.x, c.expected.min.x, 1e-3f) << c.what;
    EXPECT_NEAR(got.min.y, c.expected.min.y, 1e-3f) << c.what;
    EXPECT_NEAR(got.max.x, c.expected.max.x, 1e-3f) << c.what;
    EXPECT_NEAR(got.max.y, c.expected.max.y, 1e-3f) << c.what;
  }
}

TEST(UiLayout, NestedRectsAreRelativeToTheirParentAndNoRectFillsIt) {
  test::TestEngine engine(WithoutSystems());
  RectTransform* rect = engine->CreateObject("W").AddComponent<RectTransform>();
  const UiRect parent{{100, 200}, {300, 300}};
  // A null rect is valid input and yields the parent itself. The parent starts at (100, 200), so a
  // result measured from the window's origin would fail.
  const UiRect same = PlaceRect(parent, nullptr, 1.0f);
  EXPECT_EQ(same.min, parent.min);
  EXPECT_EQ(same.max, parent.max);
  rect->anchorMin = {0, 0};
  rect->anchorMax = {0, 0};
  rect->pivot = {0, 0};
  rect->size = {20, 10};
  // Position is not set here; the exact expected corners hold only while its default is zero.
  const UiRect child = PlaceRect(parent, rect, 1.0f);
  // The parent's bottom-left corner, in y-down window pixels.
  EXPECT_EQ(child.min, glm::vec2(100, 290));
  EXPECT_EQ(child.max, glm::vec2(120, 300));
}

}  // namespace
}  // namespace hearth::desktop

namespace hearth::desktop {
namespace {

// Every text and button of the front-end screens sits below the top ad
// banner once it has loaded, and inside the window, at the window sizes
// players use.
TEST(UiLayout, FrontEndScreensLayOutBelowTheTopBanner) {
  // The pointer is static and outlives the engine, so it is cleared here and again at the end to
  // keep tests from seeing each other's manager.
  AdvertisementManager::instance = nullptr;
  // Declared before the engine so that it is destroyed after it; the data directory exists for as
  // long as the engine does.
  test::TempDir data;
  test::TestEngine engine({.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content",
                           .dataDir = data.Path(),
                           .systems = false});
  std::unique_ptr<AdOverlaySource> source = MakeAdOverlaySource(*engine);
  // The overlay is given a raw pointer, so source has to stay declared above it and be destroyed
  // later.
  AdOverlay overlay(source.get());
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  engine.Seconds(3);  // the banner has loaded
  // One engine goes through all the scenes, so the banner loaded above carries over. MainMenu is
  // already active and is not loaded twice.
  for (const char* scene : {"MainMenu", "LevelSelector", "ModeSelection", "Loading"}) {
    if (engine->GetActiveScene().GetName() != scene) {
      ASSERT_TRUE(engine->LoadSceneNow(scene));
      engine.Frames(2);
    }
    if (std::string(scene) == "LevelSelector") {  // with the preview and its Start button
      engine->GetInput().QueueClick("/Canvas/Levels/Level0");
      engine.Frames(2);
      ASSERT_TRUE(engine->Find("/Canvas/Preview")->IsActiveInHierarchy());
    }
    // Desktop windows, a phone held sideways (19.5:9 and 2.16:1) and a 4:3 tablet.
    for (glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(2560, 1440), glm::vec2(1920, 1080),
                             glm::vec2(844, 390), glm::vec2(2340, 1080), glm::vec2(1024, 768)}) {
      const float inset = overlay.GetTopInset(window);
      if (std::string(scene) == "MainMenu" || std::string(scene) == "LevelSelector") {
        EXPECT_GT(inset, 0) << scene << ": the top banner shows";
      }
      const SafeArea area = GetSafeArea(window, inset);
      std::vector<std::pair<const GameObject*, UiRect>> placed;
      engine->GetActiveScene().ForEachObject([&](GameObject& o) {
        // The return leaves only the lambda, so it skips this object and the walk goes on.
        // Inactive objects are left out because they take no space on screen.
        if (!o.IsActiveInHierarchy() || (!o.GetComponent<Text>() && !o.GetComponent<Button>()))
          return;
        const UiRect r = PlaceObject(o, area);
        placed.emplace_back(&o, r);
        const std::string at = std::string(scene) + " " + o.GetPath() + " at " +
                               std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
        // Half a pixel of slack on each edge absorbs rounding in the scaled layout.
        EXPECT_GE(r.min.y, inset - 0.5f) << at;
        EXPECT_LE(r.max.y, window.y + 0.5f) << at;
        EXPECT_GE(r.min.x, -0.5f) << at;
        EXPECT_LE(r.max.x, window.x + 0.5f) << at;
      });
      // Without this, a scene with nothing to place would pass every check above and below.
      EXPECT_GT(placed.size(), 0u) << scene;
      // No button lies over another button or a text outside it (a title, a
      // caption): a tap meant for one never lands on the other.
      auto within = [](const GameObject* inner, const GameObject* outer) {
        // The walk starts at inner itself and climbs to the root, so an object counts as within
        // itself.
        for (const GameObject* o = inner; o; o = o->GetParent())
          if (o == outer) return true;
        return false;
      };
      for (const auto& [button, b] : placed) {
        if (!button->GetComponent<Button>()) continue;
        for (const auto& [other, r] : placed) {
          // A button and its own label overlap by design, so pairs on one parent chain are
          // skipped.
          if (other == button || within(other, button) || within(button, other)) continue;
          // Two buttons meet twice in these loops, and comparing addresses keeps one of the
          // meetings. A text meets a button only once, since the outer loop takes buttons alone,
          // so it must not be dropped here.
          if (other->GetComponent<Button>() && other < button) continue;  // each pair once
          // Rects are apart if a gap exists on either axis. An overlap of up to half a pixel still
          // counts as apart: a right edge at 100 against a left edge at 99.6 passes.
          const bool apart = b.max.x <= r.min.x + 0.5f || r.max.x <= b.min.x + 0.5f ||
                             b.max.y <= r.min.y + 0.5f || r.max.y <= b.min.y + 0.5f;
          EXPECT_TRUE(apart) << scene << ": " << button->GetPath() << " overlaps "
                             << other->GetPath() << " at " << window.x << "x" << window.y;
        }
      }
    }
  }
  AdvertisementManager::instance = nullptr;
}

}  // namespace
}  // namespace hearth::desktop
