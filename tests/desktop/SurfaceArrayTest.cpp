// The surface textures on the GPU: every one a layer, stored as sRGB with
// its whole chain of smaller copies, and what they take counted within the
// budget.
#include <gtest/gtest.h>

#include <string>

#include "desktop/OffscreenGl.h"
#include "desktop/SurfaceArray.h"
#include "engine/render/textures/SurfaceTextures.h"

namespace hearth::desktop {
namespace {

TEST(SurfaceArray, HoldsEveryTextureMipmappedAsSrgbWithinTheBudget) {
  OffscreenGl gl;
  std::string error;
  ASSERT_TRUE(gl.Open(error)) << error;
  SurfaceArray surfaces;
  EXPECT_EQ(surfaces.GetBytes(), 0u);
  ASSERT_TRUE(surfaces.Make());
  ASSERT_TRUE(surfaces.Make());  // once only
  const int layers = static_cast<int>(GetSurfaceTextures().size());
  EXPECT_EQ(static_cast<int>(surfaces.GetLayerLooks().size()), layers);
  // 256 down to 1: nine copies.
  EXPECT_EQ(surfaces.GetLevels(), 9);
  EXPECT_EQ(surfaces.GetBytes(), GetMipmappedBytes(kSurfaceTextureSize, layers));
  EXPECT_LE(surfaces.GetBytes(), kSurfaceTextureBudget);

  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces.GetTexture());
  GLint format = 0, depth = 0, smallest = 0, filter = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_DEPTH, &depth);
  glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 8, GL_TEXTURE_WIDTH, &smallest);
  glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(format, GL_SRGB8_ALPHA8);
  EXPECT_EQ(depth, layers);
  EXPECT_EQ(smallest, 1);
  EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Each layer's look: its average colour (never black: the pattern is
  // taken relative to it) and the metres a copy covers.
  for (int i = 0; i < layers; ++i) {
    const glm::vec4& look = surfaces.GetLayerLooks()[static_cast<size_t>(i)];
    EXPECT_GT(look.r + look.g + look.b, 0.01f) << GetSurfaceTextures()[static_cast<size_t>(i)].name;
    EXPECT_EQ(look.w, GetSurfaceTextures()[static_cast<size_t>(i)].metres);
  }
}

}  // namespace
}  // namespace hearth::desktop
