// Reads the PNGs that `hearth --screenshot` wrote (tests desktop.screenshot.*)
// and checks what a player would see: the game's first scene, the main menu,
// and the widget fixture tests/fixtures/desktop_panel.yaml.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desktop/UiLayout.h"
#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

struct Rgb {
  int r, g, b;
};

class Shot : public ::testing::Test {
 protected:
  void Load(const char* name) {
    const std::string path = std::string(HEARTH_SHOT_DIR) + "/" + name;
    int channels = 0;
    pixels_.reset(stbi_load(path.c_str(), &width_, &height_, &channels, 3));
    ASSERT_TRUE(pixels_) << "no screenshot at " << path << " (run desktop.screenshot.capture*)";
  }
  Rgb At(int x, int y) const {
    const unsigned char* p = pixels_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }
  // The window's 1280 x 720, with at least `colours` distinct colours (in
  // steps of 16 a channel) on a grid over it.
  void ExpectFullAndNotBlank(size_t colours) const {
    EXPECT_EQ(width_, 1280);
    EXPECT_EQ(height_, 720);
    std::set<int> seen;
    for (int y = 0; y < height_; y += 7)
      for (int x = 0; x < width_; x += 7) {
        const Rgb c = At(x, y);
        seen.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
      }
    EXPECT_GT(seen.size(), colours);
  }
  static int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }

  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> pixels_;
  int width_ = 0, height_ = 0;
};

class Screenshot : public Shot {
 protected:
  void SetUp() override { Load("desktop_panel.png"); }
};

TEST_F(Screenshot, HasTheWindowSizeAndIsNotBlank) {
  // Sky, ground, three lit boxes with their shadows, panels, text.
  ExpectFullAndNotBlank(20);
}

TEST_F(Screenshot, WidgetsSitWhereTheReferenceLayoutPutsThem) {
  // Reference pixels equal window pixels at 1280 x 720; y counts down from the top.
  struct Case {
    const char* what;
    int x, y;
    Rgb expected;
  };
  const Case cases[] = {
      {"panel, top left, below its title", 240, 200, {38, 140, 77}},
      {"play button, bottom centre", 380, 655, {51, 115, 217}},
      {"slider track, left of the handle", 960, 360, {40, 45, 50}},
      {"slider handle at 0.75", 1150, 360, {247, 247, 247}},
      {"radial fill: the top-right quarter is filled", 330, 590, {242, 140, 26}},
  };
  for (const Case& c : cases) {
    const Rgb got = At(c.x, c.y);
    EXPECT_LT(Distance(got, c.expected), 40)
        << c.what << ": got " << got.r << "," << got.g << "," << got.b;
  }
  // The rest of the dial is empty: a quarter fill leaves the bottom left clear.
  EXPECT_GT(Distance(At(250, 670), {242, 140, 26}), 100);
}

TEST_F(Screenshot, SwitchedOffButtonFadedGroupAndMissingPictureLookDifferent) {
  const Rgb play = At(380, 655), locked = At(680, 655);
  EXPECT_GT(Distance(play, locked), 60) << "a switched-off button looks switched off";
  // White at half alpha over the ground: lighter than the ground, darker than white.
  const Rgb faded = At(60, 670), ground = At(20, 700);
  EXPECT_GT(faded.r, ground.r + 40);
  EXPECT_LT(faded.r, 245);
  // The missing picture (1080..1240 x 40..200): a shade of its white tint,
  // striped with pink, inside a pink outline.
  const Rgb outline = At(1080, 120);
  EXPECT_TRUE(outline.r > 200 && outline.g < 90 && outline.b > 160)
      << outline.r << "," << outline.g << "," << outline.b;
  int grey = 0, pinkish = 0;
  for (int y = 70; y < 190; y += 2)
    for (int x = 1090; x < 1230; x += 2) {
      const Rgb c = At(x, y);
      if (Distance(c, {184, 184, 184}) < 12) ++grey;
      if (c.r > c.g + 15 && c.b > c.g + 10) ++pinkish;
    }
  EXPECT_GT(grey, 800);
  EXPECT_GT(pinkish, 800);
}

TEST_F(Screenshot, AClickFromTheInputScriptReachesTheButton) {
  // The Play button's binding hides the panel: the view shows through where it was.
  const Rgb panel{38, 140, 77};
  ASSERT_LT(Distance(At(240, 200), panel), 40);
  Load("desktop_panel_clicked.png");
  ASSERT_TRUE(pixels_);
  EXPECT_GT(Distance(At(240, 200), panel), 60);
  EXPECT_LT(Distance(At(380, 655), {51, 115, 217}), 40) << "the rest stays";
}

// The window's rectangle of a UI object of a loaded scene, as the desktop lays it out.
UiRect PlaceInWindow(const GameObject& object, glm::vec2 window) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o && !o->GetComponent<Canvas>(); o = o->GetParent())
    chain.insert(chain.begin(), o);
  UiRect rect{{0, 0}, window};
  const float scale = GetCanvasScale(window.x, window.y);
  for (const GameObject* o : chain) rect = PlaceRect(rect, o->GetComponent<RectTransform>(), scale);
  return rect;
}

TEST_F(Shot, TheFirstSceneFillsTheWindowWithThePlayButtonWhereTheMainMenuPutsIt) {
  Load("main_menu.png");
  ASSERT_TRUE(pixels_);
  // Background, title, subtitle, four buttons with labels.
  ExpectFullAndNotBlank(12);

  // Where the MainMenu scene puts its Play button, and in which colour.
  test::TestEngineOptions options;
  options.content = std::string(HEARTH_SOURCE_DIR) + "/content";
  options.systems = false;
  test::TestEngine engine(options);
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  const GameObject* play = engine->Find("/MainCanvas/Buttons/Play");
  ASSERT_NE(play, nullptr);
  const glm::vec4 paint = play->GetComponent<Image>()->color * 255.0f;
  const Rgb green{static_cast<int>(paint.r), static_cast<int>(paint.g), static_cast<int>(paint.b)};
  const UiRect rect = PlaceInWindow(*play, {1280, 720});
  ASSERT_GT(rect.Size().x, 100);

  // Its corners (inside, clear of the label) wear its colour...
  const glm::vec2 inset{10, 8};
  for (glm::vec2 p : {rect.min + inset, glm::vec2(rect.max.x - inset.x, rect.min.y + inset.y),
                      rect.max - inset, glm::vec2(rect.min.x + inset.x, rect.max.y - inset.y)}) {
    const Rgb got = At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_LT(Distance(got, green), 24)
        << "Play at " << p.x << "," << p.y << ": " << got.r << "," << got.g << "," << got.b;
  }
  // ...the label is written over its middle...
  int light = 0;
  for (int y = static_cast<int>(rect.min.y); y < rect.max.y; ++y)
    for (int x = static_cast<int>(rect.Centre().x) - 40; x < rect.Centre().x + 40; ++x)
      if (const Rgb c = At(x, y); c.r > 200 && c.g > 200 && c.b > 200) ++light;
  EXPECT_GT(light, 60) << "the word Play";
  // ...and just outside it is the menu's background, not the button.
  for (glm::vec2 p :
       {glm::vec2(rect.min.x - 12, rect.Centre().y), glm::vec2(rect.max.x + 12, rect.Centre().y),
        glm::vec2(rect.Centre().x + 60, rect.min.y - 8)})
    EXPECT_GT(Distance(At(static_cast<int>(p.x), static_cast<int>(p.y)), green), 100)
        << p.x << "," << p.y;
}

}  // namespace
}  // namespace hearth::desktop
