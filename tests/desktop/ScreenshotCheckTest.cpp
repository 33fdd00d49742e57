// Reads the PNG that `hearth --screenshot` wrote of tests/fixtures/desktop_panel.yaml
// (test desktop.screenshot.capture) and checks what a player would see.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace hearth::desktop {
namespace {

struct Rgb {
  int r, g, b;
};

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override { Load("desktop_panel.png"); }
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
  static int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }

  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> pixels_;
  int width_ = 0, height_ = 0;
};

TEST_F(Screenshot, HasTheWindowSizeAndIsNotBlank) {
  EXPECT_EQ(width_, 1280);
  EXPECT_EQ(height_, 720);
  std::set<int> colours;
  for (int y = 0; y < height_; y += 7)
    for (int x = 0; x < width_; x += 7) {
      const Rgb c = At(x, y);
      colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
    }
  // Sky, ground, three lit boxes with their shadows, panels, text.
  EXPECT_GT(colours.size(), 20u);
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
  // The placeholder of the missing picture is pink and grey.
  int pink = 0;
  for (int y = 45; y < 195; y += 3)
    for (int x = 1085; x < 1235; x += 3) {
      const Rgb c = At(x, y);
      if (c.r > 200 && c.g < 110 && c.b > 160) ++pink;
    }
  EXPECT_GT(pink, 300);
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

}  // namespace
}  // namespace hearth::desktop
