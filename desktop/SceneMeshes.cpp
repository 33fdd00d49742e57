// SceneRenderer's meshes on the GPU: the primitives (a capsule by its height
// over width), the parts of generated models, each with the welded mesh the
// shadow maps (and faceted surfaces) draw, and the top of a model. Uses
// OpenGL and the engine's mesh building.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "desktop/SceneRenderer.h"
#include "desktop/SceneRendererParts.h"
#include "engine/render/Mesh.h"

namespace hearth::desktop {

using namespace scene;

namespace {

// The ratio key of a capsule mesh: height over width in steps of 0.1.
int CapsuleKey(float ratio) {
  return static_cast<int>(std::lround(std::max(1.0f, ratio) * 10));
}

}  // namespace

const SceneRenderer::GpuMesh& SceneRenderer::GetMesh(MeshShape shape, float heightRatio) {
  const int ratioKey = shape == MeshShape::MeshShape_Capsule ? CapsuleKey(heightRatio) : 0;
  const auto key = std::make_pair(static_cast<int>(shape), ratioKey);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;

  const MeshData data = BuildPrimitive(shape, ratioKey / 10.0f);
  GpuMesh& mesh = meshes_.emplace(key, Upload(data)).first->second;
  AttachWelded(mesh, data);
  return mesh;
}

float SceneRenderer::GetModelTop(const Model& model) {
  auto it = modelTops_.find(&model);
  if (it != modelTops_.end()) return it->second;
  float top = 0.0f;
  for (const ModelPart& part : model.parts) {
    const float joint = part.joint >= 0 && static_cast<size_t>(part.joint) < model.joints.size()
                            ? model.joints[static_cast<size_t>(part.joint)].rest.y
                            : 0.0f;
    for (const MeshVertex& v : part.mesh.vertices) top = std::max(top, joint + v.position.y);
  }
  return modelTops_.emplace(&model, top).first->second;
}

const SceneRenderer::GpuMesh& SceneRenderer::GetPartMesh(const ModelPart& part) {
  auto it = partMeshes_.find(&part);
  if (it != partMeshes_.end()) return it->second;
  GpuMesh& mesh = partMeshes_.emplace(&part, Upload(part.mesh)).first->second;
  AttachWelded(mesh, part.mesh);
  return mesh;
}

void SceneRenderer::AttachWelded(GpuMesh& mesh, const MeshData& data) {
  mesh.welded = &mesh;
  const MeshData welded = WeldPositions(data);
  // A mesh of its own only where welding leaves three quarters of the
  // corners or fewer (of a faceted part's, a third or less remain).
  if (welded.vertices.size() * 4 > data.vertices.size() * 3) return;
  GpuMesh& shared = weldedMeshes_.emplace_back(Upload(welded));
  shared.welded = &shared;
  mesh.welded = &shared;
  mesh.faceted = IsFaceted(data);
}

SceneRenderer::GpuMesh SceneRenderer::Upload(const MeshData& data) {
  GpuMesh m;
  m.count = static_cast<GLsizei>(data.indices.size());
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  if (data.vertices.size() < 65536) {  // half the driver's copy of the corners' list
    const std::vector<uint16_t> small(data.indices.begin(), data.indices.end());
    m.indexType = GL_UNSIGNED_SHORT;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)),
                 small.data(), GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  }
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Per-instance model matrix (four columns) and colour, pointed at per batch.
  for (GLuint a = kModelAttribute; a <= kLookAttribute; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  // A sphere round the middle of the mesh's box holds it.
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const MeshVertex& v : data.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  if (!data.vertices.empty()) {
    m.centre = (lo + hi) * 0.5f;
    m.radius = glm::length(hi - lo) * 0.5f;
  }
  return m;
}

}  // namespace hearth::desktop
