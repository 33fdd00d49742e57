#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace hearth {
namespace {

struct ShapeCase {
  const char* name;
  MeshShape shape;
  float ratio;
  bool closed;
};

const ShapeCase kShapes[] = {
    {"box", MeshShape::MeshShape_Box, 1, true},
    {"sphere", MeshShape::MeshShape_Sphere, 1, true},
    {"cylinder", MeshShape::MeshShape_Cylinder, 1, true},
    {"capsule", MeshShape::MeshShape_Capsule, 2, true},
    {"tall capsule", MeshShape::MeshShape_Capsule, 4.5f, true},
    {"plane", MeshShape::MeshShape_Plane, 1, false},
};

TEST(Primitives, EveryShapeFitsTheUnitBoxWithUnitNormalsAndValidTriangles) {
  for (const ShapeCase& c : kShapes) {
    const MeshData m = BuildPrimitive(c.shape, c.ratio);
    ASSERT_FALSE(m.indices.empty()) << c.name;
    EXPECT_EQ(m.indices.size() % 3, 0u) << c.name;
    EXPECT_LT(*std::max_element(m.indices.begin(), m.indices.end()), m.vertices.size()) << c.name;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    }
    // Spanning the whole box, so the renderer's size is the shape's size.
    EXPECT_NEAR(lo.x, -0.5f, 1e-4f) << c.name;
    EXPECT_NEAR(hi.x, 0.5f, 1e-4f) << c.name;
    EXPECT_NEAR(lo.z, -0.5f, 1e-3f) << c.name;
    EXPECT_NEAR(hi.z, 0.5f, 1e-3f) << c.name;
    EXPECT_NEAR(lo.y, c.closed ? -0.5f : 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(hi.y, c.closed ? 0.5f : 0.0f, 1e-4f) << c.name;
  }
}

TEST(Primitives, TrianglesWindTheSameWayAndNormalsPointOutwards) {
  // A wrong winding shows a shape's inside; a wrong normal lights the wrong side.
  for (const ShapeCase& c : kShapes) {
    const MeshData m = BuildPrimitive(c.shape, c.ratio);
    int wrongWinding = 0, inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& d = m.vertices[m.indices[i + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) < 1e-6f) continue;  // the slivers at the poles
      const glm::vec3 normal = a.normal + b.normal + d.normal;
      // Left-handed axes: the winding's right-handed cross product points inwards.
      if (glm::dot(face, normal) >= 0) ++wrongWinding;
      const glm::vec3 centre = (a.position + b.position + d.position) / 3.0f;
      if (c.closed && glm::dot(normal, centre) <= 0) ++inward;
    }
    EXPECT_EQ(wrongWinding, 0) << c.name;
    EXPECT_EQ(inward, 0) << c.name;
  }
}

TEST(Primitives, CapsuleEndsStayRoundForItsHeight) {
  // Height 3 x width: each end is half a width tall, so in the unit box the
  // straight middle spans y from -1/3 to 1/3 at full width.
  const MeshData m = BuildPrimitive(MeshShape::MeshShape_Capsule, 3.0f);
  for (const MeshVertex& v : m.vertices) {
    const float radius = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
    if (std::abs(v.position.y) < 1.0f / 3.0f - 1e-4f) {
      EXPECT_NEAR(radius, 0.5f, 1e-4f);
    }
    const float capY = std::abs(v.position.y) * 3.0f - 1.0f;  // 0..0.5 over the end, in widths
    if (capY > 1e-4f) {
      EXPECT_NEAR(capY * capY + radius * radius, 0.25f, 1e-3f);
    }
  }
}

TEST(Welding, FacetedMeshesShareTheirCornersAndKeepEveryFace) {
  // The box's faces and a faceted sphere can be drawn from shared corners;
  // a smooth sphere and a cylinder's round side cannot.
  MeshData faceted = BuildPrimitive(MeshShape::MeshShape_Sphere, 1, 8, 6);
  const MeshData smooth = faceted;
  MakeFlat(faceted);
  struct Case {
    const char* name;
    MeshData mesh;
    bool faceted;
    size_t corners;  // what welding leaves (0: not checked)
  };
  // Faceting gives each face its own corners; welding takes them back to the sphere's.
  const size_t sphereCorners = WeldPositions(smooth).vertices.size();
  ASSERT_LT(sphereCorners * 3, faceted.vertices.size());
  const Case cases[] = {
      {"box", BuildPrimitive(MeshShape::MeshShape_Box), true, 8},
      {"faceted sphere", faceted, true, sphereCorners},
      {"smooth sphere", smooth, false, 0},
      {"cylinder", BuildPrimitive(MeshShape::MeshShape_Cylinder, 1, 8), false, 0},
      {"nothing", MeshData{}, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFaceted(c.mesh), c.faceted) << c.name;
    const MeshData welded = WeldPositions(c.mesh);
    if (c.corners) {
      EXPECT_EQ(welded.vertices.size(), c.corners) << c.name;
    }
    // Every face that has an area is still there, on the same corners.
    size_t faces = 0;
    for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
      const glm::vec3 a = c.mesh.vertices[c.mesh.indices[i]].position;
      const glm::vec3 b = c.mesh.vertices[c.mesh.indices[i + 1]].position;
      const glm::vec3 d = c.mesh.vertices[c.mesh.indices[i + 2]].position;
      if (a != b && b != d && a != d) ++faces;
    }
    ASSERT_EQ(welded.indices.size(), faces * 3) << c.name;
    for (uint32_t index : welded.indices) ASSERT_LT(index, welded.vertices.size()) << c.name;
  }
  // A corner index out of range is no face of a welded mesh, and no faceted one.
  MeshData broken = BuildPrimitive(MeshShape::MeshShape_Box);
  broken.indices[0] = 999;
  EXPECT_FALSE(IsFaceted(broken));
  EXPECT_EQ(WeldPositions(broken).indices.size(), broken.indices.size() - 3);
}

}  // namespace
}  // namespace hearth
