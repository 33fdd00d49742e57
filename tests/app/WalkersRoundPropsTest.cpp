// Over a play-through of every level, nobody walking stands inside the
// footprint of a prop: the family, the waiter, the dog and the member the
// autoplay walks all go round the benches, lamps, trees, fences, planters and
// tables on their way. The footprints are the props' own, from their models'
// measurements, in each prop's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Scene.h"
#include "engine/hub/Engine.h"
#include "engine/render/Render.h"
#include "scripts/family/NavMeshTest.h"

namespace hearth {
namespace {

// A rectangle on the ground in a prop's frame: its centre and half sizes (x, z).
struct Footprint {
  glm::vec2 centre, half;
};

const std::map<std::string, std::vector<Footprint>>& PropFootprints() {
  static const std::map<std::string, std::vector<Footprint>> props = {
      {"town/bench", {{{0, 0}, {0.9f, 0.25f}}}},
      {"town/street-lamp", {{{0, 0}, {0.15f, 0.15f}}}},
      {"town/tree", {{{0, 0}, {0.17f, 0.17f}}}},
      {"town/pine", {{{0, 0}, {0.15f, 0.15f}}}},
      {"town/fence", {{{0, 0}, {2.0f, 0.06f}}}},
      {"house/plant", {{{0, 0}, {0.18f, 0.18f}}}},
      {"town/cafe-table", {{{0, 0}, {0.8f, 0.55f}}}},
      {"house/dining-table", {{{0, 0}, {1.0f, 0.6f}}}},
      {"house/coffee-table", {{{0, 0}, {0.7f, 0.35f}}}},
      // The terrace's planters at its ends and its two tables with their chairs.
      {"town/terrace",
       {{{-6.6f, 0}, {0.35f, 0.35f}}, {{6.6f, 0}, {0.35f, 0.35f}},
        {{2.6f, 0}, {0.8f, 0.35f}}, {{5.0f, 0}, {0.8f, 0.35f}}}},
  };
  return props;
}

struct Prop {
  const GameObject* object;
  const std::vector<Footprint>* footprints;
};

std::vector<Prop> PropsOf(const Scene& scene) {
  std::vector<Prop> out;
  for (const MeshRenderer* r : scene.FindComponents<MeshRenderer>())
    if (auto it = PropFootprints().find(r->model); it != PropFootprints().end() && r->IsEnabled())
      out.push_back({&r->GetGameObject(), &it->second});
  return out;
}

// The prop's footprint `at` (world) stands in, or nullptr.
const Footprint* Inside(const Prop& prop, glm::vec3 at) {
  const glm::vec3 local = prop.object->GetTransform().InverseTransformPoint(at);
  for (const Footprint& f : *prop.footprints)
    if (std::abs(local.x - f.centre.x) < f.half.x && std::abs(local.z - f.centre.y) < f.half.y)
      return &f;
  return nullptr;
}

TEST(WalkersRoundProps, NobodyWalksThroughAPropInAnyLevel) {
  AutoplayOptions options;
  for (int level = 0; level < 20; ++level) options.levels.push_back(level);
  options.content = std::filesystem::path(HEARTH_SOURCE_DIR) / "content";
  std::set<int> levelsSeen;
  std::set<std::string> reported;
  std::vector<std::string> faults;
  size_t propsSeen = 0;
  std::vector<Prop> props;
  const Scene* propsOf = nullptr;
  int propsLevel = -1;
  const auto onFrame = [&](Engine& engine, int level) {
    const Scene& scene = engine.GetActiveScene();
    // Props are switched on and off with the levels: found again as each begins.
    if (&scene != propsOf || level != propsLevel || engine.GetClock().frame % 30 == 0) {
      props = PropsOf(scene);
      propsOf = &scene;
      propsLevel = level;
      propsSeen = std::max(propsSeen, props.size());
    }
    for (const NavMeshTest* walker : scene.FindComponents<NavMeshTest>()) {
      const GameObject& who = walker->GetGameObject();
      const bool walking = walker->IsEnabled() || who.GetTag() == "Player";
      if (!walking) continue;
      levelsSeen.insert(level);
      const glm::vec3 at = who.GetTransform().GetPosition();
      for (const Prop& prop : props) {
        if (!prop.object->IsActiveInHierarchy() || !Inside(prop, at)) continue;
        const std::string key =
            std::to_string(level) + who.GetPath() + prop.object->GetPath();
        if (!reported.insert(key).second) continue;
        std::ostringstream line;
        line << "level " << level << ", frame " << engine.GetClock().frame << ": "
             << who.GetPath() << " at (" << at.x << ", " << at.z << ") is inside "
             << prop.object->GetPath();
        faults.push_back(line.str());
      }
    }
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunAutoplay(options, out, err, {}, onFrame), 0) << out.str() << err.str();
  EXPECT_EQ(levelsSeen.size(), 20u) << "someone walks in every level";
  EXPECT_GT(propsSeen, 40u) << "the town's props were found";
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace hearth
