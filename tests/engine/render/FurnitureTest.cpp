// The furniture that stands in for the house's boxes fills each box where it
// stands: turned the right way, on the floor, not reaching into the room.
#include <gtest/gtest.h>

#include <glm/common.hpp>

#include "engine/render/Model.h"

namespace hearth {
namespace {

struct Fit {
  const char* model;
  glm::vec3 box;       // the collider's size in the scene, metres
  float floor;         // how far the floor lies below the box's centre
};

TEST(Furniture, EachPieceFillsTheBoxItStandsFor) {
  const Fit fits[] = {
      {"house/bed", {1.0f, 0.45f, 2.1f}, 0.225f},
      {"house/double-bed", {1.8f, 0.45f, 2.1f}, 0.225f},
      {"house/wardrobe", {1.0f, 2.0f, 2.0f}, 1.0f},
      {"house/bathtub", {2.6f, 0.6f, 1.2f}, 0.3f},
      {"house/sink", {0.8f, 0.9f, 0.6f}, 0.45f},
      {"house/desk", {1.6f, 0.8f, 0.8f}, 0.4f},
      {"house/toybox", {0.8f, 0.6f, 0.8f}, 0.3f},
      {"house/kitchen-counter", {1.2f, 0.9f, 7.0f}, 0.45f},
      {"house/fridge", {1.2f, 2.0f, 1.0f}, 1.0f},
      {"house/dining-table", {2.0f, 0.76f, 1.2f}, 0.38f},
      {"house/coffee-table", {1.4f, 0.5f, 0.7f}, 0.25f},
      {"house/sofa", {3.6f, 0.8f, 1.0f}, 0.4f},
      {"house/tv", {0.2f, 0.9f, 1.6f}, 1.1f},  // on its cabinet, in front of the wall
      {"house/bookcase", {0.6f, 2.0f, 1.6f}, 1.0f},
      {"town/shop-shelves", {0.8f, 1.8f, 6.0f}, 0.9f},
      {"town/till", {2.0f, 1.0f, 0.8f}, 0.5f},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(fit.model);
    const Model* m = FindModel(fit.model);
    ASSERT_NE(m, nullptr);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const ModelPart& part : m->parts)
      for (const MeshVertex& v : part.mesh.vertices) {
        const glm::vec3 p = v.position + m->joints[static_cast<size_t>(part.joint)].rest;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    EXPECT_NEAR(lo.y, -fit.floor, 0.005f) << "stands on the floor";
    // Across the floor the piece fills the box and reaches at most 12 cm past
    // it (a knob, a handle, a mirror): a piece turned the wrong way misses by metres.
    for (int axis : {0, 2}) {
      SCOPED_TRACE(axis == 0 ? "x" : "z");
      const float half = fit.box[axis] / 2;
      EXPECT_GE(lo[axis], -half - 0.12f);
      EXPECT_LE(hi[axis], half + 0.12f);
      EXPECT_GE(hi[axis] - lo[axis], fit.box[axis] * 0.85f);
    }
  }
}

}  // namespace
}  // namespace hearth
