// The view reaches every edge of the screen at any window size: a smooth lit
// ground seen at odd sizes (the phone page's drawing buffers come out at
// whatever a CSS pixel times the drawing ratio rounds to), with and without
// the edge smoothing, shows in its last rows and columns (and its first)
// what the view shows a little further in, not a strip of background, shadow or
// unsampled texels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/OffscreenGl.h"
#include "desktop/SceneRenderer.h"
#include "engine/render/Render.h"
#include "tests/desktop/DrawTarget.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

// How far in from an edge its pixels are compared: past a strip a few pixels wide.
constexpr int kIn = 8;

// The largest difference of one channel between pixel `a` and pixel `b`.
int Difference(const std::vector<unsigned char>& rgba, size_t a, size_t b) {
  int most = 0;
  for (size_t c = 0; c < 3; ++c)
    most = std::max(most, std::abs(static_cast<int>(rgba[a * 4 + c]) - rgba[b * 4 + c]));
  return most;
}

TEST(ViewEdges, EdgeRowsAndColumnsShowWhatLiesFurtherInAtOddSizes) {
  OffscreenGl gl;
  std::string error;
  ASSERT_TRUE(gl.Open(error)) << error;
  test::TestEngine engine({.systems = false});
  Engine& e = engine.Get();
  // Looking down on a wide, flat ground: its shade changes only slowly across the view.
  AddViewCamera(e, {0, 3, -2}, {60, 0, 0});
  GameObject& ground = e.CreateObject("Ground");
  MeshRenderer* r = ground.AddComponent<MeshRenderer>();
  r->shape = "plane";
  r->size = {200, 1, 200};
  r->materials.push_back(Material{"", {0.8f, 0.7f, 0.6f, 1}, {}});

  Pictures pictures{AssetFolders()};
  struct Size {
    int width, height;
  };
  // Odd and even, wide and tall: the phone's buffer at 0.65 and 0.975 of its
  // pixels, the common laptop screen, one short of the desktop window.
  const std::vector<Size> sizes = {{161, 97},   {1097, 506}, {823, 381},
                                   {1366, 768}, {1279, 719}, {390, 845}};
  for (const bool smooth : {true, false}) {
    LightDef light;
    light.shadowMapSize = 512;
    light.smoothEdges = smooth;
    SceneRenderer renderer(pictures);
    ASSERT_TRUE(renderer.Init(light, error)) << error;
    for (const Size& size : sizes) {
      DrawTarget target(size.width, size.height);
      ASSERT_TRUE(target.IsComplete());
      renderer.Draw(e, size.width, size.height, target.GetFbo());
      const std::vector<unsigned char> rgba = target.Read();
      const auto at = [&](int x, int y) { return static_cast<size_t>(y) * size.width + x; };
      int worst = 0;
      std::ostringstream where;
      const auto compare = [&](size_t edge, size_t inside, int x, int y) {
        const int d = Difference(rgba, edge, inside);
        if (d > worst) {
          worst = d;
          where.str("");
          where << "(" << x << ", " << y << ")";
        }
      };
      const int w = size.width, h = size.height;
      for (int x = 0; x < w; ++x) {
        compare(at(x, 0), at(x, kIn), x, 0);
        compare(at(x, h - 1), at(x, h - 1 - kIn), x, h - 1);
      }
      for (int y = 0; y < h; ++y) {
        compare(at(0, y), at(kIn, y), 0, y);
        compare(at(w - 1, y), at(w - 1 - kIn, y), w - 1, y);
      }
      EXPECT_LE(worst, 8) << size.width << "x" << size.height << (smooth ? " smoothed" : "")
                          << ": an edge pixel differs from the one " << kIn << " pixels in by "
                          << worst << " at " << where.str() << " (rows counted from the bottom)";
    }
  }
}

}  // namespace
}  // namespace hearth::desktop
