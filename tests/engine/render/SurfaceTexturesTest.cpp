// The surface textures: listed in the asset manifest as the game's own,
// seamless where they repeat, their smaller copies averaged in linear light,
// and all of them within the GPU budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/assets/AssetManifest.h"
#include "engine/render/textures/SurfaceTextures.h"

namespace hearth {
namespace {

TEST(SurfaceTextures, EveryTextureIsInTheManifestAsTheGamesOwnAndNothingElseIs) {
  AssetManifest manifest;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadAssetManifest(std::filesystem::path(HEARTH_SOURCE_DIR) / "assets/manifest.yaml",
                                manifest, errors));
  std::set<std::string> made;
  for (const SurfaceTextureInfo& t : GetSurfaceTextures()) {
    const std::string file = "pictures/" + t.name + ".png";
    made.insert(file);
    const AssetEntry* e = manifest.Find(file);
    ASSERT_NE(e, nullptr) << file << " is not in the manifest";
    EXPECT_EQ(e->generator, "hearth-assets") << file;
    EXPECT_EQ(e->licence, "MIT") << file;
    EXPECT_GT(t.metres, 0.0f) << t.name;
  }
  for (const AssetEntry& e : manifest.entries)
    if (e.name.starts_with("pictures/surface_")) {
      EXPECT_TRUE(made.count(e.name)) << e.name;
    }
  EXPECT_EQ(FindSurfaceTexture("surface_brick"), static_cast<int>(std::distance(
      GetSurfaceTextures().begin(),
      std::find_if(GetSurfaceTextures().begin(), GetSurfaceTextures().end(),
                   [](const SurfaceTextureInfo& t) { return t.name == "surface_brick"; }))));
  EXPECT_EQ(FindSurfaceTexture("level3"), -1);
}

// How far apart two columns (or rows) of a texture are, on average per channel.
double Apart(const SurfaceLevel& t, int a, int b, bool columns) {
  double sum = 0;
  for (int i = 0; i < t.size; ++i)
    for (int c = 0; c < 3; ++c) {
      const int xa = columns ? a : i, ya = columns ? i : a, xb = columns ? b : i, yb = columns ? i : b;
      sum += std::abs(t.rgba[(static_cast<size_t>(ya) * t.size + xa) * 4 + c] -
                      t.rgba[(static_cast<size_t>(yb) * t.size + xb) * 4 + c]);
    }
  return sum / (t.size * 3.0);
}

TEST(SurfaceTextures, EachRepeatsWithoutASeamAndIsTheSameEveryTime) {
  for (size_t i = 0; i < GetSurfaceTextures().size(); ++i) {
    const std::string& name = GetSurfaceTextures()[i].name;
    const SurfaceLevel t = MakeSurfaceTexture(static_cast<int>(i));
    ASSERT_EQ(t.size, kSurfaceTextureSize) << name;
    ASSERT_EQ(t.rgba.size(), static_cast<size_t>(t.size) * t.size * 4) << name;
    EXPECT_EQ(t.rgba, MakeSurfaceTexture(static_cast<int>(i)).rgba) << name;
    // Where it repeats, the last column meets the first no harder than
    // neighbouring columns inside it meet (at most as at the edge of a
    // stripe or a row of tiles; a seam in the noise would stand out).
    const int n = t.size;
    for (bool columns : {true, false}) {
      double inside = 0;
      for (int k = 0; k + 1 < n; ++k) inside = std::max(inside, Apart(t, k, k + 1, columns));
      EXPECT_LE(Apart(t, n - 1, 0, columns), inside + 1.0)
          << name << (columns ? ": its right edge does not run on into its left"
                              : ": its bottom does not run on into its top");
    }
    // Not one flat colour: a pattern to see.
    EXPECT_GT(Apart(t, 0, n / 3 + 7, true) + Apart(t, 0, n / 3 + 7, false), 2.0) << name;
  }
}

TEST(SurfaceTextures, SmallerCopiesHalveToOnePixelAveragedInLinearLight) {
  // Black and white pixels in a chequer: averaged in light they make the
  // sRGB grey 188, not the 128 of averaging the numbers.
  SurfaceLevel chequer;
  chequer.size = 8;
  chequer.rgba.resize(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      for (int c = 0; c < 4; ++c)
        chequer.rgba[(static_cast<size_t>(y) * 8 + x) * 4 + c] =
            c == 3 || (x + y) % 2 == 0 ? 255 : 0;
  const std::vector<SurfaceLevel> chain = MakeMipChain(chequer);
  ASSERT_EQ(chain.size(), 4u);
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_EQ(chain[i].size, 8 >> i);
    EXPECT_EQ(chain[i].rgba.size(), static_cast<size_t>(chain[i].size) * chain[i].size * 4);
  }
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(chain.back().rgba[static_cast<size_t>(c)], 188, 1);
  EXPECT_EQ(chain.back().rgba[3], 255);
  EXPECT_EQ(chain[1].rgba[0], chain.back().rgba[0]);  // every 2 x 2 block is the same grey
}

TEST(SurfaceTextures, AllTogetherFitTheGpuBudget) {
  const int layers = static_cast<int>(GetSurfaceTextures().size());
  // 4 bytes a pixel, a third more for the smaller copies.
  EXPECT_EQ(GetMipmappedBytes(4, 1), (16u + 4u + 1u) * 4u);
  EXPECT_EQ(GetMipmappedBytes(4, 3), 3 * GetMipmappedBytes(4, 1));
  EXPECT_LE(GetMipmappedBytes(kSurfaceTextureSize, layers), kSurfaceTextureBudget);
}

}  // namespace
}  // namespace hearth
