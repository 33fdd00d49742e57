// The still casters' shadow map: a view drawn with it is the view drawn with
// every caster drawn afresh, frame by frame, while things move, stop, jump,
// vanish and the camera walks; and what stands still is not drawn again. The
// shadow detail changed in play: the view is the one a renderer made at that
// shadow map size draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/OffscreenGl.h"
#include "desktop/SceneRenderer.h"
#include "engine/render/Render.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

constexpr int kSize = 160;

// A framebuffer with depth to draw the view into and read it back.
class ViewTarget {
 public:
  ViewTarget() {
    glGenRenderbuffers(2, buffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              buffers_[1]);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~ViewTarget() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(2, buffers_);
  }
  bool IsComplete() const { return complete_; }
  GLuint GetFbo() const { return fbo_; }
  std::vector<unsigned char> Read() const {
    std::vector<unsigned char> pixels(static_cast<size_t>(kSize) * kSize * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
  }

 private:
  GLuint fbo_ = 0, buffers_[2] = {0, 0};
  bool complete_ = false;
};

MeshRenderer& Shape(Engine& e, const char* name, const char* shape, glm::vec3 at, glm::vec3 size) {
  GameObject& o = e.CreateObject(name);
  o.GetTransform().SetPosition(at);
  MeshRenderer* r = o.AddComponent<MeshRenderer>();
  r->shape = shape;
  r->size = size;
  r->materials.push_back(Material{"", {0.8f, 0.7f, 0.6f, 1}, {}});
  return *r;
}

// A camera 6 m up looking down at a 40 m ground.
GameObject& CameraOverGround(Engine& e) {
  GameObject& camera = e.CreateObject("Camera");
  camera.GetTransform().SetPosition({0, 6, -10});
  camera.GetTransform().SetEulerAngles({30, 0, 0});
  camera.AddComponent<Camera>();
  Shape(e, "Ground", "plane", {0, 0, 0}, {40, 1, 40});
  return camera;
}

TEST(StillShadows, TheViewMatchesOneWithEveryCasterDrawnAfresh) {
  OffscreenGl gl;
  std::string error;
  ASSERT_TRUE(gl.Open(error)) << error;
  test::TestEngine engine({.systems = false});
  Engine& e = engine.Get();
  GameObject& camera = CameraOverGround(e);
  MeshRenderer& door = Shape(e, "Door", "box", {-2, 1, 0}, {1, 2, 0.2f});
  MeshRenderer& table = Shape(e, "Table", "box", {2, 0.5f, 1}, {1.5f, 1, 1});
  MeshRenderer& ball = Shape(e, "Ball", "sphere", {0, 1, -2}, {0.6f, 0.6f, 0.6f});
  MeshRenderer& hopper = Shape(e, "Hopper", "box", {0, 0.5f, 2}, {0.5f, 0.5f, 0.5f});

  Pictures pictures{AssetFolders()};
  LightDef light;
  light.shadowMapSize = 512;
  light.smoothEdges = false;
  SceneRenderer kept(pictures), fresh(pictures);
  ASSERT_TRUE(kept.Init(light, error)) << error;
  light.keepStillShadows = false;
  ASSERT_TRUE(fresh.Init(light, error)) << error;
  ViewTarget keptView, freshView;
  ASSERT_TRUE(keptView.IsComplete() && freshView.IsComplete());

  // Frame by frame: the ball rolls until frame 70, and a box hops from side
  // to side meanwhile (where it was must be cleared of its shadow); the door
  // swings open at 45; the table is taken away at 50; the camera walks 6 m
  // (past a step of the light's box) at 55.
  std::vector<int> redrawn, joined;
  int castersAtEnd = -1;
  for (int frame = 0; frame < 110; ++frame) {
    if (frame < 70) ball.GetTransform().SetPosition({-3 + frame * 0.08f, 1, -2});
    if (frame < 70) hopper.GetTransform().SetPosition({frame % 3 * 2.5f - 2.5f, 0.5f, 2});
    if (frame == 45) door.GetTransform().SetEulerAngles({0, 80, 0});
    if (frame == 50) table.GetGameObject().SetActive(false);
    if (frame == 55) camera.GetTransform().SetPosition({6, 6, -10});
    const ViewStats stats = kept.Draw(e, kSize, kSize, keptView.GetFbo());
    fresh.Draw(e, kSize, kSize, freshView.GetFbo());
    ASSERT_TRUE(keptView.Read() == freshView.Read()) << "the views differ at frame " << frame;
    if (stats.stillShadows == 2) redrawn.push_back(frame);
    if (stats.stillShadows == 1) joined.push_back(frame);
    castersAtEnd = stats.shadowCasters;
  }
  // Drawn whole at the start, when the door swings, when the table goes and
  // when the camera walks; added to when the ground, door and table have
  // stood still for 30 frames, when the door has stood still again, and when
  // the ball and the box, last moved at 69, have too.
  EXPECT_EQ(redrawn, (std::vector<int>{0, 45, 50, 55}));
  EXPECT_EQ(joined, (std::vector<int>{30, 75, 99}));
  EXPECT_EQ(castersAtEnd, 0) << "everything stands still: nothing is drawn into the map afresh";
  // (And there are shadows to compare: the view without them differs.)
  light.shadowMapSize = 0;
  SceneRenderer unlit(pictures);
  ASSERT_TRUE(unlit.Init(light, error)) << error;
  unlit.Draw(e, kSize, kSize, freshView.GetFbo());
  EXPECT_FALSE(keptView.Read() == freshView.Read());
}

TEST(StillShadows, ShadowDetailChangedInPlayDrawsWhatARendererOfThatSizeDraws) {
  OffscreenGl gl;
  std::string error;
  ASSERT_TRUE(gl.Open(error)) << error;
  test::TestEngine engine({.systems = false});
  Engine& e = engine.Get();
  CameraOverGround(e);
  Shape(e, "Door", "box", {-2, 1, 0}, {1, 2, 0.2f});
  MeshRenderer& ball = Shape(e, "Ball", "sphere", {0, 1, -2}, {0.6f, 0.6f, 0.6f});

  Pictures pictures{AssetFolders()};
  LightDef light;
  light.shadowMapSize = 1024;
  light.smoothEdges = false;
  SceneRenderer adapted(pictures);
  ASSERT_TRUE(adapted.Init(light, error)) << error;
  // The renderers it must match: every caster drawn afresh at each size.
  light.keepStillShadows = false;
  struct Step {
    int fromFrame;
    float detail;
    int mapSize;
  };
  const std::vector<Step> steps = {{0, 1.0f, 1024}, {40, 0.5f, 512}, {50, 0.3f, 256},
                                   {60, 0.1f, 256}, {70, 0.0f, 0},   {80, 1.0f, 1024}};
  std::vector<std::unique_ptr<SceneRenderer>> references;
  for (const Step& step : steps) {
    light.shadowMapSize = step.mapSize;
    references.push_back(std::make_unique<SceneRenderer>(pictures));
    ASSERT_TRUE(references.back()->Init(light, error)) << error;
  }
  ViewTarget adaptedView, referenceView;
  ASSERT_TRUE(adaptedView.IsComplete() && referenceView.IsComplete());
  std::vector<std::vector<unsigned char>> seen;  // a view at each step
  size_t at = 0;
  for (int frame = 0; frame < 100; ++frame) {
    // (the ball stops at 35, so the still map holds everything when the detail first drops)
    if (frame < 35) ball.GetTransform().SetPosition({-3 + frame * 0.08f, 1, -2});
    if (frame == 45) ball.GetTransform().SetPosition({1, 1, -1});
    if (at + 1 < steps.size() && frame == steps[at + 1].fromFrame) {
      ++at;
      adapted.SetShadowDetail(steps[at].detail);
    }
    ASSERT_EQ(adapted.GetShadowMapSize(), steps[at].mapSize) << "frame " << frame;
    adapted.Draw(e, kSize, kSize, adaptedView.GetFbo());
    references[at]->Draw(e, kSize, kSize, referenceView.GetFbo());
    ASSERT_TRUE(adaptedView.Read() == referenceView.Read()) << "the views differ at frame " << frame;
    if (frame + 1 == (at + 1 < steps.size() ? steps[at + 1].fromFrame : 100)) seen.push_back(adaptedView.Read());
  }
  // (And the sizes show: the view without shadows is not the one with them,
  // and the full size comes back as it was.)
  ASSERT_EQ(seen.size(), steps.size());
  EXPECT_FALSE(seen[4] == seen[3]);
  EXPECT_FALSE(seen[4] == seen[5]);
}

}  // namespace
}  // namespace hearth::desktop
