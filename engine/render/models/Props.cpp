#include "engine/render/models/Props.h"

#include <glm/gtc/matrix_transform.hpp>

namespace hearth {

void AddBlock(ModelBuilder& b, int material, glm::vec3 lo, glm::vec3 hi) {
  b.Add(0, material, MeshShape::MeshShape_Box, hi - lo, (lo + hi) * 0.5f);
}

void AddRow(ModelBuilder& b, uint32_t& seed, const RowOfBoxes& row) {
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
  };
  for (float x = row.x0; x < row.x1;) {
    const float w = row.width.x + row.width.y * next();
    const float h = row.height.x + row.height.y * next();
    const int colour = 1 + static_cast<int>(next() * 3.99f);
    AddBlock(b, colour, {x, row.y, row.z0}, {x + w, row.y + h, row.z1});
    x += w + row.gap + (next() < row.spaces ? 0.15f : 0.0f);
  }
}

Model FinishProp(ModelBuilder& b, float drop, float yaw) {
  std::vector<int> flat;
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

}  // namespace hearth
