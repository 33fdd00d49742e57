/*
 * Lays out box and prism parts on joint 0 of a builder, then turns the result into a placed model.
 * The shape helpers come first, since FinishProp reads the palette and builds; InUnitBox rescales
 * what it returns. Random variety comes from a seed the caller owns, so the same calls in the same
 * order give the same model.
 */
#include "engine/render/models/Props.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace hearth {

void AddBlock(ModelBuilder& b, int material, glm::vec3 lo, glm::vec3 hi) {
  b.Add(0, material, MeshShape::MeshShape_Box, hi - lo, (lo + hi) * 0.5f);
}

void AddPrism(ModelBuilder& b, int material, const std::vector<glm::vec2>& outline, float z0,
              float z1, const glm::mat4& placement) {
  // Front faces wind so that the right-handed cross product points inwards
  // (the left-handed world): the far cap keeps the outline's order, the near
  // one reverses it, and each side runs against the outline.
  MeshData prism;
  auto vertex = [&prism](glm::vec2 p, float z) {
    prism.vertices.push_back({{p.x, p.y, z}, {0, 0, 1}, {0, 0}});
    return static_cast<uint32_t>(prism.vertices.size() - 1);
  };
  const size_t n = outline.size();
  // Fewer than three points enclose no area, so nothing is added.
  if (n < 3) return;
  std::vector<uint32_t> near, far;
  for (const glm::vec2& p : outline) {
    near.push_back(vertex(p, z0));
    far.push_back(vertex(p, z1));
  }
  // Each cap is a fan from its first point, which is why the outline must be convex. With z0 below
  // z1, the near triangles' cross product points to +z, into the prism.
  for (size_t i = 1; i + 1 < n; ++i) {
    prism.indices.insert(prism.indices.end(), {near[0], near[i], near[i + 1]});
    prism.indices.insert(prism.indices.end(), {far[0], far[i + 1], far[i]});
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    prism.indices.insert(prism.indices.end(), {near[i], far[j], near[j]});
    prism.indices.insert(prism.indices.end(), {near[i], far[i], far[j]});
  }
  MeshData placed;
  AppendMesh(placed, prism, placement);
  b.AddMesh(0, material, placed);
}

void AddRing(ModelBuilder& b, int material, glm::vec3 centre, float radius, float width,
             float height, int count) {
  const float step = 360.0f / static_cast<float>(count);
  // Each box a little longer than its share of the circle, so they meet.
  const float length = 2.0f * radius * std::tan(glm::radians(step / 2)) + width * 0.5f;
  for (int i = 0; i < count; ++i) {
    const float a = glm::radians(step * static_cast<float>(i));
    const glm::vec3 at = centre + glm::vec3(std::sin(a) * radius, height / 2, std::cos(a) * radius);
    b.Add(0, material, MeshShape::MeshShape_Box, {length, height, width}, at,
          {0, step * static_cast<float>(i), 0});
  }
}

float NextRandom(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
}

void AddRow(ModelBuilder& b, uint32_t& seed, const RowOfBoxes& row) {
  auto next = [&seed] { return NextRandom(seed); };
  for (float x = row.x0; x < row.x1;) {
    const float w = row.width.x + row.width.y * next();
    const float h = row.height.x + row.height.y * next();
    // The factor stays below 4 because NextRandom can return exactly 1: 3.99 truncates to 3,
    // giving entry 4, while 4 would give entry 5.
    const int colour = 1 + static_cast<int>(next() * 3.99f);
    AddBlock(b, colour, {x, row.y, row.z0}, {x + w, row.y + h, row.z1});
    // Only a box's start is tested against x1, so the last one may reach past it.
    x += w + row.gap + (next() < row.spaces ? 0.15f : 0.0f);
  }
}

Model FinishProp(ModelBuilder& b, float drop, float yaw) {
  std::vector<int> flat;
  // Listing every palette entry makes the whole prop flat-shaded, so the palette must be set
  // before this call.
  for (size_t i = 0; i < b.Get().palette.size(); ++i) flat.push_back(static_cast<int>(i));
  Model m = b.Build(flat);
  const glm::mat4 place = glm::translate(glm::mat4(1.0f), {0, -drop, 0}) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(yaw), {0, 1, 0});
  for (ModelPart& part : m.parts) {
    MeshData placed;
    AppendMesh(placed, part.mesh, place);
    part.mesh = std::move(placed);
  }
  return m;
}

Model InUnitBox(Model m, glm::vec3 box) {
  for (ModelPart& part : m.parts)
    for (MeshVertex& v : part.mesh.vertices) {
      // No side of the box may be zero. A wall corner at (0.5, 1.5, 0.1) in a 1 by 3 by 0.2 box
      // lands on 0.5 along each axis.
      v.position /= box;
      v.normal = glm::normalize(v.normal * box);  // the inverse transpose of the shrink
    }
  m.drawnSize = box;
  return m;
}

}  // namespace hearth
