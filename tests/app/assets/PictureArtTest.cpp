/*
 * Draws pictures by name and judges the finished pixels, with no stored reference images to
 * compare against. DrawPicture takes a name and a font file and fills an image, whose size,
 * opacity at chosen points and spread of colours are then measured. Painter is also used directly,
 * with one circle whose rim position is known exactly.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/assets/PictureArt.h"

namespace hearth::art {
namespace {

const std::filesystem::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Distinct colours in a coarse grid: a blank or one-colour picture has one or two.
size_t Colours(const Image& image) {
  // Each channel is cut to 4 bits (0 to 15) and the four are packed into one 16-bit key, so opaque
  // white becomes 0xFFFF. Near-equal shades fall together, which keeps slight noise from passing
  // as variety.
  std::set<uint32_t> seen;
  for (int y = 0; y < image.height; y += 4)
    for (int x = 0; x < image.width; x += 4) {
      const glm::vec4 c = image.At(x, y) * 15.0f;
      seen.insert(static_cast<uint32_t>(c.r) << 12 | static_cast<uint32_t>(c.g) << 8 |
                  static_cast<uint32_t>(c.b) << 4 | static_cast<uint32_t>(c.a));
    }
  return seen.size();
}

TEST(PictureArt, EachPictureHasItsSizeAndIsNoFlatPatch) {
  struct Case {
    const char* name;
    int width, height;
    bool opaque;  // covers its whole rectangle (a backdrop)
  } cases[] = {
      {"menu_background", 1280, 720, true},
      {"lock", 256, 256, false},
      {"pause", 128, 128, false},
      {"info", 128, 128, false},
      {"controls", 128, 128, false},
      {"door", 128, 128, false},
      {"car", 128, 128, false},
      {"pass", 128, 128, false},
      {"promo_garden", 320, 420, false},
      {"promo_schoolbus", 320, 420, false},
      {"promo_petshop", 320, 420, false},
  };
  EXPECT_EQ(PictureNames().size(), std::size(cases)) << "a picture without a case here";
  for (const Case& c : cases) {
    Image image;
    ASSERT_TRUE(DrawPicture(c.name, kFont, image)) << c.name;
    EXPECT_EQ(image.width, c.width) << c.name;
    EXPECT_EQ(image.height, c.height) << c.name;
    // Fatal on purpose: At reads pixels below, so the buffer must hold four values per pixel
    // first, 65536 for a 128 by 128 icon.
    ASSERT_EQ(image.rgba.size(), size_t(c.width) * c.height * 4) << c.name;
    EXPECT_GE(Colours(image), 4u) << c.name;
    const float corner = image.At(0, 0).a, middle = image.At(c.width / 2, c.height / 2).a;
    EXPECT_EQ(middle, 1.0f) << c.name;
    // Icons and cards have rounded corners that let the button or panel show.
    EXPECT_EQ(corner, c.opaque ? 1.0f : 0.0f) << c.name;
  }
}

TEST(PictureArt, BannersCarryTheirTitleInWhite) {
  Image withText, withoutFont;
  ASSERT_TRUE(DrawPicture("promo_petshop", kFont, withText));
  ASSERT_TRUE(DrawPicture("promo_petshop", "/nowhere.ttf", withoutFont));
  int white = 0, changed = 0;
  for (int y = 30; y < 90; ++y)
    for (int x = 20; x < 300; ++x) {
      const glm::vec4 a = withText.At(x, y), b = withoutFont.At(x, y);
      if (a.r > 0.97f && a.g > 0.97f && a.b > 0.97f) ++white;
      // Soft letter edges differ from the bare banner without being white, so this count must end
      // above the white one.
      if (a != b) ++changed;
    }
  EXPECT_GT(white, 300) << "the title's letters";
  EXPECT_GT(changed, white) << "a missing font leaves the title out, nothing else";
}

TEST(PictureArt, ShapesHaveSmoothEdges) {
  Painter p(20, 20);
  // The rim lies at x = 10 + 6.3 = 16.3, so pixel 16 is only partly covered. A whole-number radius
  // would put the rim on a pixel border and show no soft edge.
  p.Draw(Circle({10, 10}, 6.3f), {1, 1, 1, 1});
  const Image image = p.Finish();
  EXPECT_EQ(image.At(10, 10).a, 1.0f);
  EXPECT_EQ(image.At(0, 0).a, 0.0f);
  const float edge = image.At(16, 10).a;  // the circle's rim crosses this pixel
  EXPECT_GT(edge, 0.05f);
  EXPECT_LT(edge, 0.95f);
}

TEST(PictureArt, UnknownNamesAreRefused) {
  Image image;
  EXPECT_FALSE(DrawPicture("level3", kFont, image)) << "level pictures are rendered elsewhere";
}

}  // namespace
}  // namespace hearth::art
