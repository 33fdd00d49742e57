#include "desktop/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <tuple>

#include "engine/render/Mesh.h"
#include "engine/core/Engine.h"

namespace hearth::desktop {

namespace {

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;  // per instance, locations 3 to 6
layout(location = 7) in vec4 aColor;  // per instance
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightSpace;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(aModel))) * aNormal;
  vColor = aColor;
  vUv = vec2(aUv.x, 1.0 - aUv.y);  // picture rows are stored top first
  vLightSpace = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightSpace;
in vec3 vWorld;
in vec4 vColor;
uniform sampler2D uPicture;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogEnd;
out vec4 fragColor;

float Lit(vec3 n) {
  if (uShadows == 0) return 1.0;
  vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - max(dot(n, -uLightDir), 0.0);
  float bias = 0.0008 + 0.002 * slope;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float sum = 0.0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      sum += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * texel, p.z - bias));
  return sum * 0.25;
}

void main() {
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  vec4 base = vColor * texture(uPicture, vUv);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uGround, uSky, 0.5 + 0.5 * n.y);
  vec3 colour = base.rgb * (ambient + uLightColor * diffuse * Lit(n));
  float fog = clamp(length(vWorld - uEye) / uFogEnd, 0.0, 1.0);
  colour = mix(colour, uFogColor, fog * fog * 0.6);
  fragColor = vec4(colour, base.a);
}
)";

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

constexpr GLuint kModelAttribute = 3;  // to 6
constexpr GLuint kColorAttribute = 7;

// The ratio key of a capsule mesh: height over width in steps of 0.1.
int CapsuleKey(float ratio) {
  return static_cast<int>(std::lround(std::max(1.0f, ratio) * 10));
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  auto release = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  };
  for (auto& [key, m] : meshes_) release(m);
  for (auto& [key, m] : partMeshes_) release(m);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

bool SceneRenderer::Init(const LightDef& light, std::string& error) {
  light_ = light;
  light_.direction = glm::normalize(light_.direction);
  if (!lit_.Build(kLitVertex, kLitFragment, error)) return false;
  if (!depth_.Build(kDepthVertex, kDepthFragment, error)) return false;
  glGenBuffers(1, &instanceVbo_);
  if (light_.shadowMapSize > 0) {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, light_.shadowMapSize, light_.shadowMapSize,
                 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Play goes on without shadows rather than without a picture.
      glDeleteFramebuffers(1, &shadowFbo_);
      glDeleteTextures(1, &shadowTexture_);
      shadowFbo_ = shadowTexture_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return true;
}

const SceneRenderer::GpuMesh& SceneRenderer::GetMesh(MeshShape shape, float heightRatio) {
  const int ratioKey = shape == MeshShape::MeshShape_Capsule ? CapsuleKey(heightRatio) : 0;
  const auto key = std::make_pair(static_cast<int>(shape), ratioKey);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;

  return meshes_.emplace(key, Upload(BuildPrimitive(shape, ratioKey / 10.0f))).first->second;
}

const SceneRenderer::GpuMesh& SceneRenderer::GetPartMesh(const ModelPart& part) {
  auto it = partMeshes_.find(&part);
  if (it != partMeshes_.end()) return it->second;
  return partMeshes_.emplace(&part, Upload(part.mesh)).first->second;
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
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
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
  for (GLuint a = kModelAttribute; a <= kColorAttribute; ++a) {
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

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (GLM stores columns): a point is inside when
  // -w <= x, y, z <= w in clip space.
  auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 w = row(3);
  for (int axis = 0; axis < 3; ++axis) {
    planes_[axis * 2] = w + row(axis);
    planes_[axis * 2 + 1] = w - row(axis);
  }
}

bool Frustum::IntersectsSphere(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& p : planes_) {
    const glm::vec3 n(p);
    if (glm::dot(n, centre) + p.w < -radius * glm::length(n)) return false;
  }
  return true;
}

float GetBoundingRadius(const glm::mat4& model) {
  // Half the sum of the scaled axes holds every corner, sheared parents included.
  return 0.5f * (glm::length(glm::vec3(model[0])) + glm::length(glm::vec3(model[1])) +
                 glm::length(glm::vec3(model[2])));
}

void SceneRenderer::CollectItems(Engine& engine, const glm::vec3& eye, const glm::mat4& viewProj,
                                 const glm::mat4& lightViewProj, bool shadows) {
  opaque_.clear();
  transparent_.clear();
  const Frustum view(viewProj);
  const Frustum light(lightViewProj);
  // One mesh at `model` wearing `material`, when the view or the shadow map sees it.
  auto add = [&](const GpuMesh* mesh, const glm::mat4& model, const Material& material,
                 const glm::vec3& centre, float radius) {
    const bool blended = material.color.a < 0.999f;
    const bool inView = view.IntersectsSphere(centre, radius);
    // Blended surfaces cast no shadow.
    const bool castsShadow = shadows && !blended && light.IntersectsSphere(centre, radius);
    if (!inView && !castsShadow) return;
    const Texture* texture = &pictures_.GetForSurface(material.picture);
    Item item{mesh, model, material.color, texture, glm::length(centre - eye), inView,
              castsShadow};
    (blended ? transparent_ : opaque_).push_back(item);
  };
  auto collect = [&](Scene& scene) {
    for (MeshRenderer* r : scene.FindComponents<MeshRenderer>()) {
      if (!r->IsEnabled()) continue;
      const glm::mat4 placed = glm::scale(r->GetTransform().GetLocalToWorld(), r->size);
      if (GetPose(*r, pose_)) {
        // Each part where its joint is now, wearing its entry of the list.
        const Model& m = *r->GetModel();
        const float scale = std::max({glm::length(glm::vec3(placed[0])),
                                      glm::length(glm::vec3(placed[1])),
                                      glm::length(glm::vec3(placed[2]))});
        for (const ModelPart& part : m.parts) {
          const GpuMesh& mesh = GetPartMesh(part);
          const glm::mat4 model = placed * pose_.joints[static_cast<size_t>(part.joint)];
          add(&mesh, model, r->GetPartMaterial(part.material),
              glm::vec3(model * glm::vec4(mesh.centre, 1.0f)), mesh.radius * scale);
        }
        continue;
      }
      // A primitive wears one entry of its list (materialIndex).
      static const Material kWhite;
      const Material* shown = r->GetShownMaterial();
      const glm::vec3 size = r->size;
      const float width = std::max({std::abs(size.x), std::abs(size.z), 1e-4f});
      const GpuMesh& mesh = GetMesh(r->GetShape(), std::abs(size.y) / width);
      add(&mesh, placed, shown ? *shown : kWhite, glm::vec3(placed[3]),
          GetBoundingRadius(placed));
    }
  };
  collect(engine.GetActiveScene());
  collect(engine.GetPersistentScene());
  // Opaque surfaces by mesh and picture, so each pair is one instanced draw;
  // blended ones far to near, so they cover what lies behind them.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    return std::tie(a.mesh, a.texture->id) < std::tie(b.mesh, b.texture->id);
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });

  instances_.clear();
  opaqueBatches_.clear();
  transparentBatches_.clear();
  shadowBatches_.clear();
  auto batch = [this](const std::vector<Item>& items, bool Item::*wanted, std::vector<Batch>& out) {
    for (const Item& item : items) {
      if (!(item.*wanted)) continue;
      const auto first = static_cast<GLsizei>(instances_.size());
      instances_.push_back({item.model, item.color});
      if (!out.empty() && out.back().mesh == item.mesh && out.back().texture == item.texture)
        ++out.back().count;
      else
        out.push_back({item.mesh, item.texture, first, 1});
    }
  };
  batch(opaque_, &Item::inView, opaqueBatches_);
  batch(transparent_, &Item::inView, transparentBatches_);
  batch(opaque_, &Item::castsShadow, shadowBatches_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::DrawBatches(const std::vector<Batch>& batches, bool bindPictures) {
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (const Batch& b : batches) {
    glBindVertexArray(b.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = static_cast<size_t>(b.first) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(
          kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    if (bindPictures) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, b.texture->id);
    }
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, b.count);
  }
}

void SceneRenderer::DrawShadowPass(const glm::mat4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, light_.shadowMapSize, light_.shadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.Use();
  depth_.Set("uLightViewProj", lightViewProj);
  DrawBatches(shadowBatches_, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ViewStats SceneRenderer::Draw(Engine& engine, int width, int height) {
  ViewStats stats;
  Camera* camera = FindViewCamera();
  const glm::vec4 background = camera ? camera->background : glm::vec4(0.05f, 0.05f, 0.07f, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!camera || width <= 0 || height <= 0) return stats;
  stats.hasCamera = true;

  // The world's axes are left-handed (x right, y up, z forward): the
  // left-handed view and projection keep x on the right of the screen.
  const Transform& view = camera->GetTransform();
  const glm::vec3 eye = view.GetPosition();
  const glm::vec3 forward = view.Forward();
  const glm::mat4 viewMatrix = glm::lookAtLH(eye, eye + forward, view.Up());
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 projection = glm::perspectiveLH_NO(
      glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), aspect,
      std::max(camera->nearPlane, 0.001f), std::max(camera->farPlane, camera->nearPlane + 0.01f));

  // Shadows: an orthographic light view around the part of the world in front of the camera.
  glm::mat4 lightViewProj(1.0f);
  const bool shadows = shadowFbo_ != 0;
  if (shadows) {
    const float r = light_.shadowRange;
    const glm::vec3 focus = eye + forward * (r * 0.5f);
    const glm::vec3 lightUp =
        std::abs(light_.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView =
        glm::lookAtLH(focus - light_.direction * (r * 2.0f), focus, lightUp);
    lightViewProj = glm::orthoLH_NO(-r, r, -r, r, 0.1f, r * 4.0f) * lightView;
  }

  const auto start = std::chrono::steady_clock::now();
  const glm::mat4 viewProj = projection * viewMatrix;
  CollectItems(engine, eye, viewProj, lightViewProj, shadows);
  stats.collectMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  int inView = 0;
  for (const std::vector<Item>* items : {&opaque_, &transparent_})
    for (const Item& item : *items) inView += item.inView ? 1 : 0;
  stats.drawn = inView;
  stats.culled = static_cast<int>(opaque_.size() + transparent_.size()) - inView;
  stats.batches = static_cast<int>(opaqueBatches_.size() + transparentBatches_.size());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  if (shadows) {
    DrawShadowPass(lightViewProj);
    glViewport(0, 0, width, height);
  }

  lit_.Use();
  lit_.Set("uViewProj", viewProj);
  lit_.Set("uLightViewProj", lightViewProj);
  lit_.Set("uLightDir", light_.direction);
  lit_.Set("uLightColor", light_.color);
  lit_.Set("uSky", light_.skyAmbient);
  lit_.Set("uGround", light_.groundAmbient);
  lit_.Set("uEye", eye);
  lit_.Set("uFogColor", glm::vec3(background));
  lit_.Set("uFogEnd", std::max(camera->farPlane, 1.0f));
  lit_.Set("uPicture", 0);
  lit_.Set("uShadowMap", 1);
  lit_.Set("uShadows", shadows ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);

  DrawBatches(opaqueBatches_, true);
  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(transparentBatches_, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return stats;
}

}  // namespace hearth::desktop
