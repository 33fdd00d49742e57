// Meshes built on the CPU: the primitive MeshRenderer shapes, and the tools
// generated models are put together with (placing a primitive, flat shading).
// Positions, normals and picture coordinates. Front faces wind counter-clockwise as seen
// on screen through the world's left-handed axes (x right, y up, z forward).
//
// Every shape fits the box from -0.5 to 0.5 on each axis (the plane lies at
// y = 0), so the renderer scales it by the renderer's size. A capsule keeps
// round ends under that scale: it is built for the ratio of its height to its
// width, with the ends half a width tall.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/Render.h"

namespace hearth {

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
// `segments` around the round shapes' axis and `rings` from pole to pole
// (the defaults are smooth; low-poly models ask for fewer).
MeshData BuildPrimitive(MeshShape shape, float heightRatio = 2.0f, int segments = 24,
                        int rings = 16);

// Appends `part` placed by `placement` (any affine matrix: normals follow its
// inverse transpose, and a mirroring one keeps the winding facing out).
void AppendMesh(MeshData& into, const MeshData& part, const glm::mat4& placement);

// Gives every triangle its own three vertices with the face's normal: the
// faceted low-poly look. Picture coordinates are kept.
void MakeFlat(MeshData& mesh);

// Whether every face's corners carry the face's own normal (the faceted
// look, or a box's sides): such a mesh can be drawn from its welded
// positions, shading each face by its slope on the screen.
bool IsFaceted(const MeshData& mesh);

// The same surface with the vertices that share a position made one (normals
// and picture coordinates zero), and the triangles that collapse to a line
// left out: what a depth-only pass such as a shadow map needs, with far
// fewer vertices to transform when the mesh is faceted.
MeshData WeldPositions(const MeshData& mesh);

}  // namespace hearth
