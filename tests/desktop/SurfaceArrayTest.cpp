// The surface textures on the GPU: every one a layer, stored as sRGB with
// its whole chain of smaller copies, and what they take counted within the
// budget; and what the view draws with them: a room's walls in the room's
// own surface, a textured wall with its pattern.
#include <gtest/gtest.h>

#include <string>

#include "desktop/OffscreenGl.h"
#include "desktop/SceneRenderer.h"
#include "desktop/SurfaceArray.h"
#include "engine/render/RoomSurfaces.h"
#include "engine/render/textures/SurfaceTextures.h"
#include "tests/support/TestEngine.h"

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

constexpr int kView = 160;

// The view of `engine` drawn by `renderer` into a framebuffer of its own, read back (rows bottom first).
std::vector<unsigned char> DrawView(SceneRenderer& renderer, Engine& engine) {
  GLuint colour = 0, depth = 0, fbo = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kView, kView, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kView, kView);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  std::vector<unsigned char> pixels(static_cast<size_t>(kView) * kView * 4);
  renderer.Draw(engine, kView, kView, fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &colour);
  return pixels;
}

// The average colour of the 9 x 9 pixels round (x, y), and how much they vary.
struct Patch {
  glm::vec3 mean{0.0f};
  float spread = 0.0f;
};
Patch At(const std::vector<unsigned char>& pixels, int x, int y) {
  Patch p;
  std::vector<glm::vec3> seen;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const unsigned char* c = &pixels[(static_cast<size_t>(y + dy) * kView + x + dx) * 4];
      seen.emplace_back(c[0], c[1], c[2]);
      p.mean += seen.back();
    }
  p.mean /= static_cast<float>(seen.size());
  for (const glm::vec3& c : seen) p.spread = std::max(p.spread, glm::length(c - p.mean));
  return p;
}

TEST(SurfaceArray, ARoomDressesTheWallsInItAndATextureShowsItsPattern) {
  OffscreenGl gl;
  std::string error;
  ASSERT_TRUE(gl.Open(error)) << error;
  test::TestEngine engine({.systems = false});
  Engine& e = engine.Get();
  GameObject& camera = e.CreateObject("Camera");
  camera.GetTransform().SetPosition({0, 1, -6});
  camera.AddComponent<Camera>();
  // Three walls facing the camera: left and middle wear "Walls" (the left
  // one inside the room), the right one brick.
  auto wall = [&](const char* name, float x, Material material) {
    GameObject& o = e.CreateObject(name);
    o.GetTransform().SetPosition({x, 1, 0});
    MeshRenderer* r = o.AddComponent<MeshRenderer>();
    r->size = {1.6f, 2, 0.2f};
    r->materials.push_back(std::move(material));
  };
  const Material grey{"Walls", {0.6f, 0.6f, 0.6f, 1}, {}};
  wall("InTheRoom", -2, grey);
  wall("Outside", 0, grey);
  wall("Brick", 2, Material{"Brick", {0.7f, 0.38f, 0.3f, 1}, {"surface_brick"}});
  GameObject& room = e.CreateObject("Room");
  RoomSurfaces* dress = room.AddComponent<RoomSurfaces>();
  dress->center = {-2, 1.5f, -0.5f};
  dress->size = {2, 3, 2};
  dress->walls = Material{"", {0.9f, 0.1f, 0.1f, 1}, {}};

  Pictures pictures{AssetFolders()};
  LightDef light;
  light.shadowMapSize = 0;
  light.smoothEdges = false;
  SceneRenderer renderer(pictures);
  ASSERT_TRUE(renderer.Init(light, error)) << error;
  const std::vector<unsigned char> view = DrawView(renderer, e);
  // The walls' middles: 2 m apart at 6 m, a little below the view's centre.
  const int y = kView / 2;
  const Patch inRoom = At(view, kView / 2 - 46, y), outside = At(view, kView / 2, y),
              brick = At(view, kView / 2 + 46, y);
  EXPECT_GT(inRoom.mean.r, 2.5f * inRoom.mean.g) << "the room's red walls";
  EXPECT_NEAR(outside.mean.r, outside.mean.g, 6.0f) << "grey, as it is outside the room";
  EXPECT_GT(outside.mean.r, 60.0f);
  EXPECT_LT(outside.spread, 4.0f) << "a plain surface is even";
  EXPECT_GT(brick.spread, 12.0f) << "the brick's joints and shades show";
  EXPECT_GT(brick.mean.r, 1.3f * brick.mean.g) << "about the brick's own colour";
  EXPECT_TRUE(renderer.GetSurfaces().IsMade());
}

}  // namespace
}  // namespace hearth::desktop
