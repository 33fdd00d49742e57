// World placements are kept between changes and the model renderers' motion
// is measured only for what moves: a change to a parent must still reach its
// still children's renderers, colliders and minimap marks in the same frame,
// and the kept lists the desktop draws from (every renderer of the scene,
// the minimap's markers) must hold what is there in that frame, no more.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/services/Minimap.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

// The world matrix worked out from the local values up the parent chain, as
// a check on the kept one.
glm::mat4 WalkedLocalToWorld(const GameObject& o) {
  const Transform& t = o.GetTransform();
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.GetLocalPosition()) *
                          glm::mat4_cast(t.GetLocalRotation()) *
                          glm::scale(glm::mat4(1.0f), t.GetLocalScale());
  return o.GetParent() ? WalkedLocalToWorld(*o.GetParent()) * local : local;
}

// Grand > Parent > Chair (a model renderer, a box collider and a minimap
// mark), and Other elsewhere; the map follows Tracker at the origin. Every
// frame at the start is spent still, so nothing is left to measure.
struct World {
  test::TestEngine engine;
  GameObject* grand;
  GameObject* parent;
  GameObject* chair;
  GameObject* other;
  MeshRenderer* renderer;
  Minimap* map;

  World() {
    grand = &engine->CreateObject("Grand");
    parent = &engine->CreateObject("Parent", grand);
    parent->GetTransform().SetLocalPosition({0, 0, 5});
    chair = &engine->CreateObject("Chair", parent);
    chair->GetTransform().SetLocalPosition({1, 0, 0});
    renderer = chair->AddComponent<MeshRenderer>();
    renderer->model = "town/bench";
    renderer->SetEnabled(false);  // enabled again with its model, as content loads it
    renderer->SetEnabled(true);
    chair->AddComponent<BoxCollider>()->size = {1, 1, 1};
    chair->AddComponent<MinimapMarker>();
    other = &engine->CreateObject("Other");
    other->GetTransform().SetLocalPosition({20, 0, 0});
    GameObject& tracker = engine->CreateObject("Tracker");
    map = tracker.AddComponent<Minimap>();
    map->rotateWithTarget = false;
    map->SetTarget(&tracker);
    engine.Frames(30);
  }

  // A ray straight down onto `where` finds the chair's collider.
  bool ColliderAt(glm::vec3 where) const {
    RaycastHit hit;
    return Physics::Raycast(where + glm::vec3(0, 5, 0), {0, -1, 0}, hit, 10.0f) &&
           hit.object.Get() == chair;
  }
  bool MarkShown() const {
    for (MinimapMarker* m : map->GetVisibleMarkers())
      if (&m->GetGameObject() == chair) return true;
    return false;
  }
  // The chair's renderer is among those the desktop draws this frame (the
  // scene's kept list, as the 3D view and the minimap's plan walk it).
  bool RendererListed() {
    int found = 0;
    for (MeshRenderer* r : engine->FindAllComponents<MeshRenderer>(engine->GetActiveScene()))
      found += r == renderer;
    EXPECT_LE(found, 1) << "listed once";
    return found == 1;
  }
};

TEST(KeptPlacement, AChangeAboveReachesStillChildrenInTheSameFrame) {
  struct Case {
    const char* name;
    std::function<void(World&)> change;
    glm::vec3 chairAt;  // where the chair stands after it
    bool shown = true;  // false: switched off or gone, so neither drawn nor marked
  };
  const Case cases[] = {
      {"move the parent", [](World& w) { w.parent->GetTransform().SetPosition({0, 0, 9}); },
       {1, 0, 9}},
      {"move the grandparent",
       [](World& w) { w.grand->GetTransform().Translate({0, 0, -3}, Space::Space_World); },
       {1, 0, 2}},
      {"turn the parent",
       [](World& w) { w.parent->GetTransform().SetLocalEulerAngles({0, 90, 0}); },
       {0, 0, 4}},
      {"scale the grandparent",
       [](World& w) { w.grand->GetTransform().SetLocalScale({2, 2, 2}); }, {2, 0, 10}},
      {"re-parent, keeping the local place",
       [](World& w) { w.chair->SetParent(w.other, false); }, {21, 0, 0}},
      {"re-parent the parent",
       [](World& w) { w.parent->SetParent(w.other, false); }, {21, 0, 5}},
      {"move twice in one frame, the child read in between",
       [](World& w) {
         w.parent->GetTransform().SetPosition({0, 0, 7});
         (void)w.chair->GetTransform().GetPosition();
         w.grand->GetTransform().SetPosition({0, 0, 1});
       },
       {1, 0, 8}},
      {"move while switched off, then switch on",
       [](World& w) {
         w.grand->SetActive(false);
         w.engine.Frame();
         w.parent->GetTransform().SetPosition({0, 0, -6});
         w.engine.Frame();
         w.grand->SetActive(true);
       },
       {1, 0, -6}},
      {"switch the parent off", [](World& w) { w.parent->SetActive(false); }, {1, 0, 5}, false},
      {"destroy the parent", [](World& w) { w.engine->Destroy(*w.parent); }, {1, 0, 5}, false},
      {"a chair added beside it, then the parent moved",
       [](World& w) {
         GameObject& second = w.engine->CreateObject("Second", w.parent);
         (void)w.RendererListed();  // the lists read between the new object and its parts
         (void)w.map->GetVisibleMarkers();
         second.AddComponent<MeshRenderer>()->model = "town/bench";
         second.AddComponent<MinimapMarker>();
         w.parent->GetTransform().SetPosition({0, 0, 3});
       },
       {1, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    ASSERT_TRUE(w.ColliderAt({1, 0, 5}));
    ASSERT_TRUE(w.RendererListed());
    // The kept lists are read before the change, as the desktop reads them every frame.
    const size_t renderersBefore =
        w.engine->FindAllComponents<MeshRenderer>(w.engine->GetActiveScene()).size();
    const uint64_t before = w.chair->GetTransform().GetChangeStamp();
    c.change(w);
    w.engine.Frame();
    if (!c.shown) {
      EXPECT_FALSE(w.RendererListed()) << "not drawn";
      EXPECT_FALSE(w.MarkShown()) << "not marked";
      EXPECT_FALSE(w.ColliderAt(c.chairAt)) << "nor hit";
      EXPECT_EQ(w.engine->FindAllComponents<MeshRenderer>(w.engine->GetActiveScene()).size(),
                renderersBefore - 1);
      continue;
    }
    EXPECT_TRUE(w.RendererListed());
    size_t marks = 0, renderers = 0;
    for (MinimapMarker* m : w.map->GetVisibleMarkers())
      marks += m->GetGameObject().GetParent() == w.chair->GetParent();
    for (MeshRenderer* r : w.engine->FindAllComponents<MeshRenderer>(w.engine->GetActiveScene())) {
      (void)r;
      ++renderers;
    }
    const bool added = w.chair->GetParent()->GetChildren().size() > 1;
    EXPECT_EQ(renderers, renderersBefore + (added ? 1 : 0)) << "the new one listed in its frame";
    if (w.chair->GetParent() == w.parent) {
      EXPECT_EQ(marks, added ? 2u : 1u) << "marked in its frame";
    }
    const Transform& t = w.chair->GetTransform();
    EXPECT_NE(t.GetChangeStamp(), before);
    ExpectNear(t.GetPosition(), c.chairAt, "the kept place");
    const glm::mat4 walked = WalkedLocalToWorld(*w.chair);
    for (int col = 0; col < 4; ++col)
      ExpectNear(glm::vec3(t.GetLocalToWorld()[col]), glm::vec3(walked[col]), "the kept matrix");
    ExpectNear(w.renderer->GetMotion().last, c.chairAt, "the renderer's measured place");
    EXPECT_TRUE(w.ColliderAt(c.chairAt)) << "the collider follows";
    if (glm::length(c.chairAt - glm::vec3(1, 0, 5)) > 1.5f) {
      EXPECT_FALSE(w.ColliderAt({1, 0, 5})) << "nor is it left behind";
    }
    const glm::vec2 mark = w.map->ToMap(t.GetPosition());
    EXPECT_NEAR(mark.x, c.chairAt.x / w.map->range, 1e-4);
    EXPECT_NEAR(mark.y, c.chairAt.z / w.map->range, 1e-4);
    EXPECT_TRUE(w.MarkShown());
  }
}

TEST(KeptPlacement, AStillModelIsLeftUntilItMovesAndAWalkIsMeasured) {
  World w;
  const ModelMotion& m = w.renderer->GetMotion();
  EXPECT_FALSE(m.listed) << "still for half a second: nothing to measure";
  // Walks forward (the chair faces +z) at 1.2 m/s through its grandparent.
  for (int i = 1; i <= 30; ++i) {
    w.grand->GetTransform().SetPosition({0, 0, 1.2f * test::kFrame * static_cast<float>(i)});
    w.engine.Frame();
  }
  EXPECT_NEAR(m.speed, 1.2f, 0.05f);
  EXPECT_NEAR(m.rolled, 0.6f, 1e-3f);
  // Stops: the speed settles to 0 and the renderer leaves the measured list.
  w.engine.Frames(60);
  EXPECT_EQ(m.speed, 0.0f);
  EXPECT_FALSE(m.listed);
  // Put back where it stood, in one frame: still heard of.
  w.parent->GetTransform().SetLocalPosition({0, 0, 0});
  w.engine.Frame();
  ExpectNear(m.last, {1, 0, 0.6f}, "measured again after a move");
}

TEST(KeptPlacement, ADestroyedChildLeavesNothingBehind) {
  World w;
  // The chair goes with the frame's end; its parent moves in the same frame.
  w.engine->Destroy(*w.chair);
  w.parent->GetTransform().SetPosition({0, 0, 9});
  w.engine.Frame();
  w.parent->GetTransform().SetPosition({0, 0, 12});
  w.engine.Frame();
  EXPECT_EQ(w.map->GetVisibleMarkers().size(), 0u);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({1, 5, 12}, {0, -1, 0}, hit, 10.0f));
  EXPECT_FALSE(Physics::Raycast({1, 5, 5}, {0, -1, 0}, hit, 10.0f));
}

TEST(KeptPlacement, ARendererSwitchedOffWhileItMovesIsMeasuredAfreshWhenSwitchedOn) {
  World w;
  w.parent->GetTransform().SetPosition({0, 0, 5.02f});
  w.engine.Frame();
  w.renderer->SetEnabled(false);
  w.parent->GetTransform().SetPosition({0, 0, 30});
  w.engine.Frames(3);
  EXPECT_FALSE(w.renderer->GetMotion().listed);
  w.renderer->SetEnabled(true);
  w.engine.Frame();
  ExpectNear(w.renderer->GetMotion().last, {1, 0, 30}, "taken afresh on enable");
}

}  // namespace
}  // namespace hearth
