// The still casters' shadow map: a view drawn with it is the view drawn with
// every caster drawn afresh, frame by frame, while things move, stop, jump,
// vanish and the camera walks, and while a change above still things (a
// parent moved, turned, scaled, re-parented, switched off or destroyed)
// reaches them; and what stands still is not drawn again. The shadow
// detail changed in play: the view is the one a renderer made at that
// shadow map size draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/OffscreenGl.h"
#include "desktop/SceneRenderer.h"
#include "engine/render/Render.h"
#include "tests/desktop/DrawTarget.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

constexpr int kSize = 160;

// A view of the test's size.
struct ViewTarget : DrawTarget {
  ViewTarget() : DrawTarget(kSize, kSize) {}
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

// A camera looking down on a ground of 40 m square; the camera.
GameObject& CameraOverGround(Engine& e) {
  GameObject& camera = e.CreateObject("Camera");
  camera.GetTransform().SetPosition({0, 6, -10});
  camera.GetTransform().SetEulerAngles({30, 0, 0});
  camera.AddComponent<Camera>();
  Shape(e, "Ground", "plane", {0, 0, 0}, {40, 1, 40});
  return camera;
}

// The same scene drawn by two renderers: one keeping the still casters'
// map, one drawing every caster afresh each frame.
struct KeptAndFresh {
  explicit KeptAndFresh(Pictures& pictures) : kept(pictures), fresh(pictures) {}
  // False, with `error`, when either cannot start.
  bool Init(std::string& error) {
    LightDef light;
    light.shadowMapSize = 512;
    light.smoothEdges = false;
    if (!kept.Init(light, error)) return false;
    light.keepStillShadows = false;
    if (!fresh.Init(light, error)) return false;
    error = "a view target is incomplete";
    return keptView.IsComplete() && freshView.IsComplete();
  }
  // Both draw `e`; the kept one's stats.
  ViewStats Draw(Engine& e) {
    const ViewStats stats = kept.Draw(e, kSize, kSize, keptView.GetFbo());
    fresh.Draw(e, kSize, kSize, freshView.GetFbo());
    return stats;
  }
  bool Same() const { return keptView.Read() == freshView.Read(); }

  SceneRenderer kept, fresh;
  ViewTarget keptView, freshView;
};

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
  KeptAndFresh views(pictures);
  ASSERT_TRUE(views.Init(error)) << error;
  ViewTarget& keptView = views.keptView;
  ViewTarget& freshView = views.freshView;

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
    const ViewStats stats = views.Draw(e);
    ASSERT_TRUE(views.Same()) << "the views differ at frame " << frame;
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
  LightDef light;
  light.shadowMapSize = 0;
  light.smoothEdges = false;
  SceneRenderer unlit(pictures);
  ASSERT_TRUE(unlit.Init(light, error)) << error;
  unlit.Draw(e, kSize, kSize, freshView.GetFbo());
  EXPECT_FALSE(keptView.Read() == freshView.Read());
}

TEST(StillShadows, AChangeAboveStillCastersIsDrawnInItsFrame) {
  OffscreenGl gl;
  std::string error;
  ASSERT_TRUE(gl.Open(error)) << error;
  struct Case {
    const char* name;
    std::function<void(Engine&, GameObject& grand, GameObject& parent, GameObject& other)> change;
    bool moves;  // false: the still map is kept as it is
  };
  const Case cases[] = {
      {"move the parent",
       [](Engine&, GameObject&, GameObject& p, GameObject&) {
         p.GetTransform().SetPosition({1.5f, 0, 0});
       },
       true},
      {"turn the grandparent",
       [](Engine&, GameObject& g, GameObject&, GameObject&) {
         g.GetTransform().SetLocalEulerAngles({0, 35, 0});
       },
       true},
      {"scale the grandparent",
       [](Engine&, GameObject& g, GameObject&, GameObject&) {
         g.GetTransform().SetLocalScale({1.4f, 1.4f, 1.4f});
       },
       true},
      {"re-parent the parent, keeping its local place",
       [](Engine&, GameObject&, GameObject& p, GameObject& o) { p.SetParent(&o, false); }, true},
      {"switch the parent off",
       [](Engine&, GameObject&, GameObject& p, GameObject&) { p.SetActive(false); }, true},
      {"destroy the parent",
       [](Engine& e, GameObject&, GameObject& p, GameObject&) { e.Destroy(p); }, true},
      {"set the parent again where it stands",
       [](Engine&, GameObject&, GameObject& p, GameObject&) {
         p.GetTransform().SetPosition(p.GetTransform().GetPosition());
       },
       false},
  };
  Pictures pictures{AssetFolders()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestEngine engine({.systems = false});
    Engine& e = engine.Get();
    CameraOverGround(e);
    // Grand > Parent > a cupboard (a primitive) and a bench (a model), all still.
    GameObject& grand = e.CreateObject("Grand");
    GameObject& parent = e.CreateObject("Parent", &grand);
    GameObject& other = e.CreateObject("Other");
    other.GetTransform().SetPosition({-3, 0, 1});
    MeshRenderer& cupboard = Shape(e, "Cupboard", "box", {0, 1, 0}, {1, 2, 0.6f});
    cupboard.GetGameObject().SetParent(&parent, true);
    GameObject& bench = e.CreateObject("Bench", &parent);
    bench.GetTransform().SetLocalPosition({2, 0, 1});
    bench.AddComponent<MeshRenderer>()->model = "town/bench";

    KeptAndFresh views(pictures);
    ASSERT_TRUE(views.Init(error)) << error;
    for (int frame = 0; frame < 40; ++frame) views.Draw(e);  // all in the still map by now
    const std::vector<unsigned char> before = views.keptView.Read();
    c.change(e, grand, parent, other);
    engine.Frame();  // a destroy takes effect at the frame's end
    const ViewStats changed = views.Draw(e);
    ASSERT_TRUE(views.Same()) << "the views differ in the change's frame";
    EXPECT_EQ(changed.stillShadows, c.moves ? 2 : 0);
    EXPECT_EQ(views.keptView.Read() == before, !c.moves) << "and it shows";
    for (int frame = 1; frame < 35; ++frame) {
      views.Draw(e);
      ASSERT_TRUE(views.Same()) << "the views differ " << frame << " frames after the change";
    }
  }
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
    ASSERT_TRUE(adaptedView.Read() == referenceView.Read())
        << "the views differ at frame " << frame;
    if (frame + 1 == (at + 1 < steps.size() ? steps[at + 1].fromFrame : 100))
      seen.push_back(adaptedView.Read());
  }
  // (And the sizes show: the view without shadows is not the one with them,
  // and the full size comes back as it was.)
  ASSERT_EQ(seen.size(), steps.size());
  EXPECT_FALSE(seen[4] == seen[3]);
  EXPECT_FALSE(seen[4] == seen[5]);
}

}  // namespace
}  // namespace hearth::desktop
