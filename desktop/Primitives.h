// Primitive meshes for MeshRenderer shapes, built on the CPU: positions,
// normals and picture coordinates. Front faces wind counter-clockwise as seen
// on screen through the world's left-handed axes (x right, y up, z forward).
//
// Every shape fits the box from -0.5 to 0.5 on each axis (the plane lies at
// y = 0), so the renderer scales it by the renderer's size. A capsule keeps
// round ends under that scale: it is built for the ratio of its height to its
// width, with the ends half a width tall.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/Render.h"

namespace hearth::desktop {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

// `heightRatio` is used by the capsule only: its height divided by its width
// (at least 1; a capsule is never shorter than its width).
MeshData BuildPrimitive(MeshShape shape, float heightRatio = 2.0f);

}  // namespace hearth::desktop
