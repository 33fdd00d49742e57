// Culling renderers outside the view: the view volume's planes and the
// bounding sphere of a placed primitive.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/SceneRenderer.h"

namespace hearth::desktop {
namespace {

// The camera at the origin looking along +z, as the renderer builds it.
glm::mat4 CameraViewProj() {
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  return glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f) * view;
}

TEST(Frustum, KeepsSpheresThatReachIntoTheViewAndDropsTheRest) {
  const Frustum frustum(CameraViewProj());
  struct Case {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool kept;
  };
  // At 10 m ahead the view is 5.77 m tall either side of the centre line and 10.26 m wide.
  const Case cases[] = {
      {"ahead", {0, 0, 10}, 0.5f, true},
      {"behind the camera", {0, 0, -10}, 0.5f, false},
      {"behind, but big enough to reach in front", {0, 0, -2}, 3.0f, true},
      {"off the right edge", {13, 0, 10}, 1.0f, false},
      {"centre off the right edge, side in view", {11, 0, 10}, 1.5f, true},
      {"above the top edge", {0, 8, 10}, 1.0f, false},
      {"past the far plane", {0, 0, 103}, 2.0f, false},
      {"straddling the far plane", {0, 0, 101}, 2.0f, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frustum.IntersectsSphere(c.centre, c.radius), c.kept) << c.what;
}

TEST(Frustum, AnOrthographicBoxHasFlatSides) {
  // The light's box: 10 m either side, from 0.1 to 40 m along its view.
  const glm::mat4 light = glm::orthoLH_NO(-10.0f, 10.0f, -10.0f, 10.0f, 0.1f, 40.0f) *
                          glm::lookAtLH(glm::vec3(0, 20, 0), glm::vec3(0), glm::vec3(0, 0, 1));
  const Frustum box(light);
  EXPECT_TRUE(box.IntersectsSphere({9, 0, 9}, 0.5f)) << "inside a corner column";
  EXPECT_FALSE(box.IntersectsSphere({12, 0, 0}, 1.0f)) << "beside the box";
  EXPECT_TRUE(box.IntersectsSphere({0, -19, 0}, 0.5f)) << "deep below the light, within 40 m";
  EXPECT_FALSE(box.IntersectsSphere({0, -25, 0}, 1.0f)) << "below the box's far side";
}

TEST(Frustum, TheBoundingRadiusHoldsEveryCornerOfAPlacedShape) {
  // A 4 x 1 x 2 box, turned and tilted under a parent that squashes it (a shear).
  glm::mat4 parent = glm::scale(glm::mat4(1.0f), glm::vec3(1, 0.5f, 1));
  parent = glm::rotate(parent, glm::radians(30.0f), glm::vec3(0, 0, 1));
  glm::mat4 model = glm::translate(parent, glm::vec3(3, 1, -2));
  model = glm::rotate(model, glm::radians(50.0f), glm::vec3(0, 1, 0));
  model = glm::scale(model, glm::vec3(4, 1, 2));
  const glm::vec3 centre(model[3]);
  const float radius = GetBoundingRadius(model);
  float farthest = 0;
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 corner((i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f, 1);
    farthest = std::max(farthest, glm::length(glm::vec3(model * corner) - centre));
  }
  EXPECT_GE(radius, farthest - 1e-4f);
  EXPECT_LT(radius, farthest * 1.8f) << "not so loose that nothing is ever culled";
}

}  // namespace
}  // namespace hearth::desktop
