// The pictures the game renders of itself (the build's render-pictures step):
// the set the manifest lists, and what the built files show.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <set>

#include "desktop/PictureRender.h"
#include "engine/assets/AssetManifest.h"

namespace hearth::desktop {
namespace {

namespace fs = std::filesystem;

struct Shown {
  int width = 0, height = 0;
  double spread = 0;        // standard deviation of brightness, 0 to 255
  unsigned long sum = 0;    // a coarse fingerprint of the picture
};

Shown Read(const fs::path& file) {
  Shown s;
  int channels = 0;
  unsigned char* rgba = stbi_load(file.c_str(), &s.width, &s.height, &channels, 4);
  if (!rgba) return s;
  const size_t n = static_cast<size_t>(s.width) * s.height;
  double mean = 0, square = 0;
  for (size_t i = 0; i < n; ++i) {
    const double y = 0.3 * rgba[i * 4] + 0.59 * rgba[i * 4 + 1] + 0.11 * rgba[i * 4 + 2];
    mean += y;
    square += y * y;
    s.sum = s.sum * 31 + rgba[i * 4] / 16 + rgba[i * 4 + 1] / 16 + rgba[i * 4 + 2] / 16;
  }
  mean /= static_cast<double>(n);
  s.spread = std::sqrt(std::max(0.0, square / static_cast<double>(n) - mean * mean));
  stbi_image_free(rgba);
  return s;
}

TEST(RenderedPictures, TheManifestListsExactlyWhatTheStepMakes) {
  AssetManifest manifest;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadAssetManifest(fs::path(HEARTH_SOURCE_DIR) / "assets/manifest.yaml", manifest,
                                errors));
  std::set<std::string> listed, made;
  for (const AssetEntry& e : manifest.entries)
    if (e.generator == "hearth render-pictures") listed.insert(e.name);
  for (const std::string& name : RenderedPictureNames()) made.insert("pictures/" + name + ".png");
  EXPECT_EQ(listed, made);
}

// Each picture shows a scene (not one flat colour: a missing camera or a
// failed draw), and the levels do not all show the same place.
TEST(RenderedPictures, EachShowsItsOwnScene) {
  std::set<unsigned long> levels;
  int levelCount = 0;
  for (const std::string& name : RenderedPictureNames()) {
    const Shown s = Read(fs::path(HEARTH_BUILD_ASSETS) / "pictures" / (name + ".png"));
    ASSERT_GT(s.width, 0) << name << " was not made";
    EXPECT_GT(s.spread, 12.0) << name << " is nearly one colour";
    if (name.rfind("level", 0) == 0) {
      EXPECT_GT(s.width, 300) << name;
      levels.insert(s.sum);
      ++levelCount;
    } else {
      EXPECT_EQ(s.width, s.height) << name << ": portraits are square";
    }
  }
  EXPECT_EQ(levelCount, 20);
  EXPECT_GE(levels.size(), 10u) << "most levels should start in a view of their own";
}

}  // namespace
}  // namespace hearth::desktop
