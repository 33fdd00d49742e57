/*
 * Builds and reworks indexed triangle meshes in plain memory. BuildPrimitive picks a shape, put
 * together from quads, grids and discs that append to a mesh and number their indices from the
 * vertex count found on entry, so several calls can fill one mesh. AppendMesh joins finished
 * meshes by the same numbering, under a matrix. MakeFlat splits shared vertices so each triangle
 * has its own normal, and WeldPositions goes the other way and merges by position. The generated
 * triangles share one winding, and MakeFlat relies on it for the sign of its normals.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <unordered_map>

namespace hearth {

namespace {

constexpr float kPi = 3.14159265358979f;

// `right` and `up` are half edges, so {0.5, 0, 0} gives a quad 1 wide. The normal is right x up,
// so swapping the two turns the face round, and parallel or zero vectors leave nothing to
// normalise.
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
  // A row is one vertex longer than its segments because of the doubled seam: with 24 segments the
  // stride is 25, and vertex 3 has vertex 28 above it.
  const uint32_t row = static_cast<uint32_t>(segments) + 1;
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // This order faces outwards if u runs from +z towards +x and v upwards, as in the lambdas
      // below; an `at` that reverses one of them would turn the surface inside out.
      const uint32_t a = base + r * row + s, b = a + row;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

void AddDisc(MeshData& m, float y, bool up, int segments) {
  const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * s / segments;
    const float x = 0.5f * std::sin(a), z = 0.5f * std::cos(a);
    m.vertices.push_back({{x, y, z}, n, {0.5f + x, 0.5f + z}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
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
  // Length 1, starting at +z and reaching +x at u = 0.25: callers use it as a normal directly and
  // halve it for a position.
  const float a = 2 * kPi * u;
  return {std::sin(a), 0, std::cos(a)};
}

MeshData Sphere(int segments, int rings) {
  MeshData m;
  AddGrid(m, rings, segments, [](float u, float v) {
    const float polar = kPi * v;  // 0 at the bottom
    const glm::vec3 ring = Around(u) * std::sin(polar);
    const glm::vec3 n{ring.x, -std::cos(polar), ring.z};
    return MeshVertex{n * 0.5f, n, {u, v}};
  });
  return m;
}

MeshData Cylinder(int segments) {
  MeshData m;
  AddGrid(m, 1, segments, [](float u, float v) {
    const glm::vec3 n = Around(u);
    return MeshVertex{{n.x * 0.5f, v - 0.5f, n.z * 0.5f}, n, {u, v}};
  });
  // The discs bring their own rim vertices: their normals are vertical while the side's are
  // horizontal, and a shared vertex can hold only one.
  AddDisc(m, 0.5f, true, segments);
  AddDisc(m, -0.5f, false, segments);
  return m;
}

// Width 1, height `ratio` before it is scaled back into the unit box.
MeshData Capsule(float ratio, int segments, int rings) {
  MeshData m;
  const float straight = ratio - 1.0f;  // length of the straight middle
  const int half = rings / 2;
  AddGrid(m, rings + 1, segments, [&](float u, float v) {
    // Rings 0..half make the lower end, half+1..rings+1 the upper one.
    const int ring = static_cast<int>(std::lround(v * (rings + 1)));
    const bool upper = ring > half;
    // Both halves include the equator. With 16 rings, half is 8 and rings 8 and 9 both get polar =
    // pi / 2; the offsets below then pull them apart, and the strip between them becomes the
    // straight wall.
    const float polar = kPi * static_cast<float>(upper ? ring - 1 : ring) / rings;
    const glm::vec3 around = Around(u) * std::sin(polar);
    const glm::vec3 n{around.x, -std::cos(polar), around.z};
    glm::vec3 p = n * 0.5f;
    p.y += upper ? straight * 0.5f : -straight * 0.5f;
    // For ratio 2 the straight part is 1, so the top pole is at 0.5 + 0.5 = 1 and lands on 0.5
    // here.
    p.y /= ratio;  // back into the unit box
    return MeshVertex{p, n, {u, p.y + 0.5f}};
  });
  return m;
}

}  // namespace

MeshData BuildPrimitive(MeshShape shape, float heightRatio, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings / 2 * 2, 2);  // the capsule splits its rings in two halves
  switch (shape) {
    case MeshShape::MeshShape_Sphere:
      return Sphere(segments, rings);
    case MeshShape::MeshShape_Capsule:
      return Capsule(std::max(1.0f, heightRatio), segments, rings);
    case MeshShape::MeshShape_Cylinder:
      return Cylinder(segments);
    case MeshShape::MeshShape_Plane:
      return Plane();
    case MeshShape::MeshShape_Box:
      break;
  }
  return Box();
}

void AppendMesh(MeshData& into, const MeshData& part, const glm::mat4& placement) {
  const glm::mat3 linear(placement);
  // Scaling y by 2 halves a normal's y here, which keeps it square to the stretched surface; the
  // length is put right below. The matrix must have an inverse, so no axis may be scaled to 0.
  const glm::mat3 normals = glm::transpose(glm::inverse(linear));
  const bool mirrored = glm::determinant(linear) < 0.0f;
  // Taken before the loop grows the vertex list. `part` must not be `into` itself, since push_back
  // could move the vertices being read.
  const auto base = static_cast<uint32_t>(into.vertices.size());
  for (const MeshVertex& v : part.vertices) {
    const glm::vec3 n = normals * v.normal;
    const float length = glm::length(n);
    into.vertices.push_back({glm::vec3(placement * glm::vec4(v.position, 1.0f)),
                             length > 0.0f ? n / length : v.normal, v.uv});
  }
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const uint32_t a = base + part.indices[i], b = base + part.indices[i + 1],
                   c = base + part.indices[i + 2];
    // A mirror reverses the turning sense of each triangle; exchanging two corners restores it.
    if (mirrored)
      into.indices.insert(into.indices.end(), {a, c, b});
    else
      into.indices.insert(into.indices.end(), {a, b, c});
  }
}

// Works into a second mesh, because a vertex shared by several triangles needs a copy for each
// normal and the originals are read until the end. Indices are not checked and must be in range.
void MakeFlat(MeshData& mesh) {
  MeshData flat;
  flat.vertices.reserve(mesh.indices.size());
  flat.indices.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    // Left-handed axes: the winding's right-handed cross product points in.
    glm::vec3 n = -glm::cross(b.position - a.position, c.position - a.position);
    const float length = glm::length(n);
    if (length < 1e-9f) continue;  // a sliver at a pole shows nothing
    n /= length;
    const auto base = static_cast<uint32_t>(flat.vertices.size());
    for (const MeshVertex* v : {&a, &b, &c}) flat.vertices.push_back({v->position, n, v->uv});
    flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
  }
  mesh = std::move(flat);
}

bool IsFaceted(const MeshData& mesh) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const MeshVertex* corner[3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = mesh.indices[i + static_cast<size_t>(k)];
      if (v >= mesh.vertices.size()) return false;
      corner[k] = &mesh.vertices[v];
    }
    const glm::vec3 n = glm::cross(corner[1]->position - corner[0]->position,
                                   corner[2]->position - corner[0]->position);
    const float length = glm::length(n);
    if (length < 1e-9f) continue;  // a sliver at a pole shows nothing
    // abs accepts either winding, and 0.999 allows about 2.6 degrees between corner and face
    // normal.
    for (const MeshVertex* c : corner)
      if (std::abs(glm::dot(n / length, c->normal)) < 0.999f) return false;
  }
  return !mesh.indices.empty();
}

MeshData WeldPositions(const MeshData& mesh) {
  // Positions match bit for bit, with no tolerance, so vertices that differ in the last digit stay
  // apart.
  struct Key {
    uint32_t x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return (static_cast<size_t>(k.x) * 73856093u) ^ (static_cast<size_t>(k.y) * 19349663u) ^
             (static_cast<size_t>(k.z) * 83492791u);
    }
  };
  auto bits = [](float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and 0 are one place
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  MeshData welded;
  std::unordered_map<Key, uint32_t, KeyHash> index;
  std::vector<uint32_t> remap(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const glm::vec3 p = mesh.vertices[i].position;
    const auto [it, added] = index.try_emplace(Key{bits(p.x), bits(p.y), bits(p.z)},
                                               static_cast<uint32_t>(welded.vertices.size()));
    if (added) welded.vertices.push_back({p, glm::vec3(0.0f), glm::vec2(0.0f)});
    remap[i] = it->second;
  }
  welded.indices.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t t[3];
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = mesh.indices[i + static_cast<size_t>(k)];
      // Once one corner is out of range, remap is not read again for this triangle, and the whole
      // triangle is dropped.
      valid = valid && v < remap.size();
      t[k] = valid ? remap[v] : 0;
    }
    if (!valid || t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
    welded.indices.insert(welded.indices.end(), {t[0], t[1], t[2]});
  }
  return welded;
}

}  // namespace hearth
