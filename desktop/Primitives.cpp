#include "desktop/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace hearth::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around the vertical axis
constexpr int kRings = 16;     // pole to pole

void AddQuad(MeshData& m, glm::vec3 centre, glm::vec3 right, glm::vec3 up) {
  const glm::vec3 n = glm::normalize(glm::cross(right, up));
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({centre - right - up, n, {0, 0}});
  m.vertices.push_back({centre + right - up, n, {1, 0}});
  m.vertices.push_back({centre + right + up, n, {1, 1}});
  m.vertices.push_back({centre - right + up, n, {0, 1}});
  // Clockwise as the right and up vectors turn, which is counter-clockwise on
  // screen in the world's left-handed axes.
  m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A grid of (rings + 1) x (segments + 1) vertices from `at(u, v)`; the seam is
// doubled so picture coordinates do not wrap back.
template <class F>
void AddGrid(MeshData& m, int rings, int segments, F at) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s)
      m.vertices.push_back(at(static_cast<float>(s) / segments, static_cast<float>(r) / rings));
  const uint32_t row = static_cast<uint32_t>(segments) + 1;
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = base + r * row + s, b = a + row;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

void AddDisc(MeshData& m, float y, bool up) {
  const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2 * kPi * s / kSegments;
    const float x = 0.5f * std::sin(a), z = 0.5f * std::cos(a);
    m.vertices.push_back({{x, y, z}, n, {0.5f + x, 0.5f + z}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
    const uint32_t a = centre + 1 + s, b = a + 1;
    if (up)
      m.indices.insert(m.indices.end(), {centre, b, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // Each face's right and up make its normal point outwards.
  AddQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0});
  AddQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0});
  AddQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0});
  AddQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0});
  AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h});
  AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h});
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
  return m;
}

// A point on the unit-diameter ring at heading fraction u, facing out.
glm::vec3 Around(float u) {
  const float a = 2 * kPi * u;
  return {std::sin(a), 0, std::cos(a)};
}

MeshData Sphere() {
  MeshData m;
  AddGrid(m, kRings, kSegments, [](float u, float v) {
    const float polar = kPi * v;  // 0 at the bottom
    const glm::vec3 ring = Around(u) * std::sin(polar);
    const glm::vec3 n{ring.x, -std::cos(polar), ring.z};
    return MeshVertex{n * 0.5f, n, {u, v}};
  });
  return m;
}

MeshData Cylinder() {
  MeshData m;
  AddGrid(m, 1, kSegments, [](float u, float v) {
    const glm::vec3 n = Around(u);
    return MeshVertex{{n.x * 0.5f, v - 0.5f, n.z * 0.5f}, n, {u, v}};
  });
  AddDisc(m, 0.5f, true);
  AddDisc(m, -0.5f, false);
  return m;
}

// Width 1, height `ratio` before it is scaled back into the unit box.
MeshData Capsule(float ratio) {
  MeshData m;
  const float straight = ratio - 1.0f;  // length of the straight middle
  const int half = kRings / 2;
  AddGrid(m, kRings + 1, kSegments, [&](float u, float v) {
    // Rings 0..half make the lower end, half+1..kRings+1 the upper one.
    const int ring = static_cast<int>(std::lround(v * (kRings + 1)));
    const bool upper = ring > half;
    const float polar = kPi * static_cast<float>(upper ? ring - 1 : ring) / kRings;
    const glm::vec3 around = Around(u) * std::sin(polar);
    const glm::vec3 n{around.x, -std::cos(polar), around.z};
    glm::vec3 p = n * 0.5f;
    p.y += upper ? straight * 0.5f : -straight * 0.5f;
    p.y /= ratio;  // back into the unit box
    return MeshVertex{p, n, {u, p.y + 0.5f}};
  });
  return m;
}

}  // namespace

MeshData BuildPrimitive(MeshShape shape, float heightRatio) {
  switch (shape) {
    case MeshShape::MeshShape_Sphere:
      return Sphere();
    case MeshShape::MeshShape_Capsule:
      return Capsule(std::max(1.0f, heightRatio));
    case MeshShape::MeshShape_Cylinder:
      return Cylinder();
    case MeshShape::MeshShape_Plane:
      return Plane();
    case MeshShape::MeshShape_Box:
      break;
  }
  return Box();
}

}  // namespace hearth::desktop
