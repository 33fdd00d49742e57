#include "desktop/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <tuple>

#include "desktop/Shaders.h"
#include "engine/hub/Engine.h"
#include "engine/render/Mesh.h"

namespace hearth::desktop {

namespace {

constexpr GLuint kModelAttribute = 3;  // to 6
constexpr GLuint kColorAttribute = 7;
constexpr GLuint kLookAttribute = 8;

// Linear filtering, clamped at the edges, for the texture bound to 2D.
void SetSmoothClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool BuildProgram(GlProgram& program, const char* vertex, const char* fragment,
                  std::string& error) {
  return program.Build(ShaderSource(kShaderTarget, ShaderStage::Stage_Vertex, vertex),
                       ShaderSource(kShaderTarget, ShaderStage::Stage_Fragment,
                                    fragment),
                       error);
}

// Frames a caster must stand still before its shadow joins the still map.
constexpr int kStillFrames = 30;
// Metres ahead of the camera the light's box is centred on: the distance a
// following camera keeps from its member.
constexpr float kLightLead = 4.0f;
// Things lower than this (floors, tiles, roads and their kerbs, a pitch's
// lines) cast no shadow: nothing stands under them to take it, and what they
// throw beside them is under one texel of the map.
constexpr float kGroundCoverMetres = 0.1f;

// A depth texture of `size` texels square that shadows are drawn into and
// read from, with its framebuffer; false (nothing made) when the driver
// cannot draw into one.
bool MakeDepthMap(int size, GLuint& fbo, GLuint& texture) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // 16 bits hold the light's box (four times the shadow range deep) to a few millimetres.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  SetSmoothClamped();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    fbo = texture = 0;
  }
  return complete;
}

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
  for (GpuMesh& m : weldedMeshes_) release(m);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (screenVao_) glDeleteVertexArrays(1, &screenVao_);
  ReleaseView();
  for (GLuint fbo : {shadowFbo_, stillFbo_})
    if (fbo) glDeleteFramebuffers(1, &fbo);
  for (GLuint texture : {shadowTexture_, stillTexture_})
    if (texture) glDeleteTextures(1, &texture);
}

bool SceneRenderer::Init(const LightDef& light, std::string& error) {
  light_ = light;
  light_.direction = glm::normalize(light_.direction);
  if (!BuildProgram(lit_, shaders::kLitVertex, shaders::kLitFragment, error) ||
      !BuildProgram(depth_, shaders::kDepthVertex, shaders::kDepthFragment, error) ||
      !BuildProgram(sky_, shaders::kScreenVertex, shaders::kSkyFragment, error) ||
      !BuildProgram(smooth_, shaders::kScreenVertex, shaders::kSmoothFragment, error))
    return false;
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &screenVao_);
  // Play goes on without shadows rather than without a picture, and
  // without the still map rather than without shadows.
  if (light_.shadowMapSize > 0 && MakeDepthMap(light_.shadowMapSize, shadowFbo_, shadowTexture_) &&
      light_.keepStillShadows)
    MakeDepthMap(light_.shadowMapSize, stillFbo_, stillTexture_);
  return true;
}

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

SceneRenderer::Caster& SceneRenderer::TrackCaster(const CasterKey& key, const GpuMesh* mesh,
                                                  const glm::mat4& model, bool casts) {
  Caster& c = casters_[key];
  if (c.mesh != mesh || c.model != model) {
    c.mesh = mesh;
    c.model = model;
    c.stillFrames = 0;
  } else if (c.stillFrames < kStillFrames) {
    ++c.stillFrames;
  }
  c.seen = frame_;
  c.casts = casts;
  const bool still = casts && c.stillFrames >= kStillFrames;
  // The map shows it where it no longer is; or it can join the map as it is.
  if (c.inStillMap && !still) stillMoved_ = true;
  if (!c.inStillMap && still) stillJoined_ = true;
  return c;
}

SceneRenderer::StillDraw SceneRenderer::SweepCasters(bool lightMoved) {
  // (The first frame's light moved too: from no box at all.)
  bool all = lightMoved || stillMoved_;
  for (auto it = casters_.begin(); it != casters_.end();) {
    if (it->second.seen == frame_) {
      ++it;
      continue;
    }
    // Gone (destroyed, switched off, or its object hidden): its shadow with it.
    all = all || it->second.inStillMap;
    it = casters_.erase(it);
  }
  return all ? StillDraw::All : stillJoined_ ? StillDraw::Join : StillDraw::None;
}

SceneRenderer::StillDraw SceneRenderer::CollectItems(Engine& engine, const glm::vec3& eye,
                                                     const glm::mat4& viewProj,
                                                     const glm::mat4& lightViewProj,
                                                     bool shadows) {
  opaque_.clear();
  transparent_.clear();
  ++frame_;
  stillMoved_ = stillJoined_ = false;
  const bool keepStill = shadows && stillFbo_ != 0;
  const Frustum view(viewProj);
  const Frustum light(lightViewProj);
  // One mesh at `model` wearing `material`, when the view or the shadow map sees it.
  auto add = [&](const CasterKey& key, const GpuMesh* mesh, const glm::mat4& model,
                 const Material& material, const glm::vec3& centre, float radius, float rim,
                 bool mayCast) {
    const bool blended = material.color.a < 0.999f;
    const bool inView = view.IntersectsSphere(centre, radius);
    // Blended surfaces cast no shadow.
    const bool castsShadow =
        shadows && mayCast && !blended && light.IntersectsSphere(centre, radius);
    // Everything is followed, so a caster's stillness is known when the light's box reaches it.
    Caster* caster = keepStill ? &TrackCaster(key, mesh, model, castsShadow) : nullptr;
    const bool still = caster && caster->stillFrames >= kStillFrames;
    if (!inView && !castsShadow) return;
    const Texture* texture = &pictures_.GetForSurface(material.picture);
    Item item{
        mesh,   model,       material.color, texture, centre, radius, glm::length(centre - eye),
        inView, castsShadow, still,          caster,  rim};
    (blended ? transparent_ : opaque_).push_back(item);
  };
  auto collect = [&](Scene& scene) {
    for (MeshRenderer* r : scene.FindComponents<MeshRenderer>()) {
      if (!r->IsEnabled()) continue;
      const glm::mat4 placed = glm::scale(r->GetTransform().GetLocalToWorld(), r->size);
      if (GetPose(*r, pose_)) {
        // Each part where its joint is now, wearing its entry of the list.
        const Model& m = *r->GetModel();
        // People (and the dog) wear the rim light; things do not.
        const float rim = m.rig == ModelRig::Rig_Figure || m.rig == ModelRig::Rig_Dog
                              ? light_.rimLight
                              : 0.0f;
        const float scale = std::max({glm::length(glm::vec3(placed[0])),
                                      glm::length(glm::vec3(placed[1])),
                                      glm::length(glm::vec3(placed[2]))});
        const bool groundCover = m.rig == ModelRig::Rig_Static &&
                                 GetModelTop(m) * glm::length(glm::vec3(placed[1])) <
                                     kGroundCoverMetres;
        for (size_t p = 0; p < m.parts.size(); ++p) {
          const ModelPart& part = m.parts[p];
          const GpuMesh& mesh = GetPartMesh(part);
          const glm::mat4 model = placed * pose_.joints[static_cast<size_t>(part.joint)];
          add({r, static_cast<int>(p)}, &mesh, model, r->GetPartMaterial(part.material),
              glm::vec3(model * glm::vec4(mesh.centre, 1.0f)), mesh.radius * scale, rim,
              !groundCover);
        }
        continue;
      }
      // A primitive wears one entry of its list (materialIndex).
      static const Material kWhite;
      const Material* shown = r->GetShownMaterial();
      const glm::vec3 size = r->size;
      const float width = std::max({std::abs(size.x), std::abs(size.z), 1e-4f});
      const GpuMesh& mesh = GetMesh(r->GetShape(), std::abs(size.y) / width);
      add({r, -1}, &mesh, placed, shown ? *shown : kWhite, glm::vec3(placed[3]),
          GetBoundingRadius(placed), 0.0f, true);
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

  const StillDraw stillDraw =
      keepStill ? SweepCasters(lightViewProj != stillLightViewProj_) : StillDraw::None;
  if (stillDraw == StillDraw::All) stillLightViewProj_ = lightViewProj;
  instances_.clear();
  opaqueBatches_.clear();
  transparentBatches_.clear();
  shadowBatches_.clear();
  stillBatches_.clear();
  // `depth`: batches for the shadow maps, which need no normals nor pictures.
  const Texture* white = &pictures_.GetWhite();
  auto batch = [this, white](const std::vector<Item>& items, auto wanted, std::vector<Batch>& out,
                             bool depth = false) {
    for (const Item& item : items) {
      if (!wanted(item)) continue;
      const bool welded = depth || (item.mesh->faceted && item.texture == white);
      const GpuMesh* mesh = welded ? item.mesh->welded : item.mesh;
      const Texture* texture = depth ? white : item.texture;
      const auto first = static_cast<GLsizei>(instances_.size());
      instances_.push_back({item.model, item.color, glm::vec4(item.rim, 0, 0, 0)});
      if (!out.empty() && out.back().mesh == mesh && out.back().texture == texture)
        ++out.back().count;
      else
        out.push_back({mesh, texture, first, 1});
    }
  };
  auto inView = [](const Item& i) { return i.inView; };
  batch(opaque_, inView, opaqueBatches_);
  batch(transparent_, inView, transparentBatches_);
  // Without a still map every caster is drawn each frame (still is never set then).
  auto moving = [](const Item& i) { return i.castsShadow && !i.still; };
  batch(opaque_, moving, shadowBatches_, true);
  // Drawn whole, or only those that came to stand still drawn over what it holds.
  const bool whole = stillDraw == StillDraw::All;
  auto drawnStill = [whole](const Item& i) {
    return i.castsShadow && i.still && (whole || !i.caster->inStillMap);
  };
  if (stillDraw != StillDraw::None) batch(opaque_, drawnStill, stillBatches_, true);
  if (whole)
    for (auto& [key, c] : casters_) c.inStillMap = c.casts && c.stillFrames >= kStillFrames;
  else if (stillDraw == StillDraw::Join)
    for (const Item& i : opaque_)
      if (i.castsShadow && i.still) i.caster->inStillMap = true;
  if (keepStill) GatherMovingTexels(lightViewProj);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
  return stillDraw;
}

void SceneRenderer::GatherMovingTexels(const glm::mat4& lightViewProj) {
  movingTexels_.clear();
  const float size = static_cast<float>(light_.shadowMapSize);
  // The light's view is orthographic: a metre is as many texels anywhere in it.
  const float perMetre =
      0.5f * size *
      std::max(
          glm::length(glm::vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0])),
          glm::length(glm::vec3(lightViewProj[0][1], lightViewProj[1][1], lightViewProj[2][1])));
  const int limit = light_.shadowMapSize;
  for (const Item& item : opaque_) {
    if (!item.castsShadow || item.still) continue;
    const glm::vec4 clip = lightViewProj * glm::vec4(item.centre, 1.0f);
    const glm::vec2 at = (glm::vec2(clip) * 0.5f + 0.5f) * size;
    // Two texels of margin round the sphere's outline for the rasteriser's rounding.
    const float reach = item.radius * perMetre + 2.0f;
    TexelRect r{std::clamp(static_cast<int>(std::floor(at.x - reach)), 0, limit),
                std::clamp(static_cast<int>(std::floor(at.y - reach)), 0, limit),
                std::clamp(static_cast<int>(std::ceil(at.x + reach)), 0, limit),
                std::clamp(static_cast<int>(std::ceil(at.y + reach)), 0, limit)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) continue;
    // One rectangle for what lies together (a figure's parts).
    for (size_t i = 0; i < movingTexels_.size();) {
      const TexelRect& o = movingTexels_[i];
      if (o.x0 <= r.x1 && r.x0 <= o.x1 && o.y0 <= r.y1 && r.y0 <= o.y1) {
        r = {std::min(r.x0, o.x0), std::min(r.y0, o.y0), std::max(r.x1, o.x1),
             std::max(r.y1, o.y1)};
        movingTexels_.erase(movingTexels_.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;  // the larger one may now meet one it passed
      } else {
        ++i;
      }
    }
    movingTexels_.push_back(r);
  }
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
    glVertexAttribPointer(kLookAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, look)));
    if (bindPictures) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, b.texture->id);
    }
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, b.count);
  }
}

void SceneRenderer::DrawDepth(GLuint fbo, const std::vector<Batch>& batches, bool clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, light_.shadowMapSize, light_.shadowMapSize);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  DrawBatches(batches, false);
}

GLuint SceneRenderer::DrawShadowPass(const glm::mat4& lightViewProj, StillDraw still) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.1f, 2.0f);
  depth_.Use();
  depth_.Set("uLightViewProj", lightViewProj);
  GLuint shown = shadowTexture_;
  if (!stillFbo_) {
    DrawDepth(shadowFbo_, shadowBatches_, true);
  } else {
    if (still != StillDraw::None) {
      DrawDepth(stillFbo_, stillBatches_, still == StillDraw::All);
      shadowHoldsStill_ = false;  // the still map is new
    }
    if (shadowBatches_.empty()) {
      shown = stillTexture_;  // nothing moves in the light's box: the still map is the picture's
    } else {
      // The still shadows, then what moves drawn over them. Where the map
      // already holds them, only what moving casters covered last time is
      // copied back: a figure's few thousand texels, not the whole map.
      const GLint size = light_.shadowMapSize;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
      if (!shadowHoldsStill_) {
        glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        shadowHoldsStill_ = true;
      } else {
        for (const TexelRect& r : coveredTexels_)
          glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT,
                            GL_NEAREST);
      }
      coveredTexels_ = movingTexels_;
      DrawDepth(shadowFbo_, shadowBatches_, false);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return shown;
}

bool SceneRenderer::PrepareView(int width, int height) {
  if (!light_.smoothEdges || viewFailed_) return false;
  if (viewFbo_ && viewWidth_ == width && viewHeight_ == height) return true;
  ReleaseView();
  glGenTextures(1, &viewColor_);
  glBindTexture(GL_TEXTURE_2D, viewColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetSmoothClamped();
  glGenRenderbuffers(1, &viewDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, viewDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &viewFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, viewColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            viewDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // The view is drawn straight to the screen, unsmoothed, from now on.
    ReleaseView();
    viewFailed_ = true;
    return false;
  }
  viewWidth_ = width;
  viewHeight_ = height;
  return true;
}

void SceneRenderer::ReleaseView() {
  if (viewFbo_) glDeleteFramebuffers(1, &viewFbo_);
  if (viewColor_) glDeleteTextures(1, &viewColor_);
  if (viewDepth_) glDeleteRenderbuffers(1, &viewDepth_);
  viewFbo_ = viewColor_ = viewDepth_ = 0;
  viewWidth_ = viewHeight_ = 0;
}

void SceneRenderer::DrawSky(const glm::mat4& viewProj, const glm::vec3& eye,
                            const glm::vec3& background) {
  // Drawn after the opaque surfaces on the far plane: only the pixels they
  // left open are shaded.
  const glm::vec3 horizon = glm::mix(background, glm::vec3(1.0f), 0.4f);
  sky_.Use();
  sky_.Set("uInverseViewProj", glm::inverse(viewProj));
  sky_.Set("uEye", eye);
  sky_.Set("uHorizon", horizon);
  sky_.Set("uZenith", background * glm::vec3(0.62f, 0.74f, 0.92f));
  sky_.Set("uBelow", glm::mix(horizon, light_.groundAmbient, 0.35f));
  sky_.Set("uSunDir", -light_.direction);
  sky_.Set("uSunColor", light_.color);
  glDepthMask(GL_FALSE);
  glBindVertexArray(screenVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

ViewStats SceneRenderer::Draw(Engine& engine, int width, int height, GLuint target) {
  ViewStats stats;
  Camera* camera = FindViewCamera();
  const glm::vec4 background = camera ? camera->background : glm::vec4(0.05f, 0.05f, 0.07f, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glDepthMask(GL_TRUE);
  if (!camera || width <= 0 || height <= 0) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return stats;
  }
  stats.hasCamera = true;
  const bool smoothing = PrepareView(width, height);
  const GLuint drawTo = smoothing ? viewFbo_ : target;

  // The world's axes are left-handed (x right, y up, z forward): the
  // left-handed view and projection keep x on the right of the screen.
  const Transform& view = camera->GetTransform();
  const glm::vec3 eye = view.GetPosition();
  const glm::vec3 forward = view.Forward();
  const glm::mat4 viewMatrix = glm::lookAtLH(eye, eye + forward, view.Up());
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float farPlane = std::max(camera->farPlane, camera->nearPlane + 0.01f);
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), aspect,
                            std::max(camera->nearPlane, 0.001f), farPlane);

  // Shadows: an orthographic light view around the camera (not the point it
  // looks at, so turning the camera leaves the light's box where it is).
  glm::mat4 lightViewProj(1.0f);
  const bool shadows = shadowFbo_ != 0;
  if (shadows) {
    const float r = light_.shadowRange;
    // The box is centred a little ahead of the camera, about where the
    // member it follows stands, so a camera circling them keeps the same
    // box; and it stays put until that point is a step away from its
    // centre, so shadows do not crawl as the camera moves.
    const glm::vec3 ahead = eye + forward * kLightLead;
    const glm::vec3 off = glm::abs(ahead - lightCentre_);
    if (!lightCentred_ || std::max({off.x, off.y, off.z}) > light_.shadowStep) {
      lightCentre_ = ahead;
      lightCentred_ = true;
    }
    const glm::vec3 focus = lightCentre_;
    const glm::vec3 lightUp =
        std::abs(light_.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView =
        glm::lookAtLH(focus - light_.direction * (r * 2.0f), focus, lightUp);
    lightViewProj = glm::orthoLH_NO(-r, r, -r, r, 0.1f, r * 4.0f) * lightView;
  }

  const auto start = std::chrono::steady_clock::now();
  const glm::mat4 viewProj = projection * viewMatrix;
  const StillDraw still = CollectItems(engine, eye, viewProj, lightViewProj, shadows);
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
  const GLuint shadowMap = shadows ? DrawShadowPass(lightViewProj, still) : 0;
  stats.stillShadows = static_cast<int>(still);
  for (const std::vector<Batch>* batches : {&shadowBatches_, &stillBatches_})
    for (const Batch& b : *batches) stats.shadowCasters += b.count;
  glBindFramebuffer(GL_FRAMEBUFFER, drawTo);
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  const glm::vec3 horizon = glm::mix(glm::vec3(background), glm::vec3(1.0f), 0.4f);
  const float fogEnd = std::min(light_.fogEnd, farPlane);
  lit_.Use();
  lit_.Set("uViewProj", viewProj);
  lit_.Set("uLightViewProj", lightViewProj);
  lit_.Set("uLightDir", light_.direction);
  lit_.Set("uLightColor", light_.color);
  lit_.Set("uSky", light_.skyAmbient);
  lit_.Set("uGround", light_.groundAmbient);
  lit_.Set("uEye", eye);
  lit_.Set("uFogColor", horizon);
  lit_.Set("uFog", glm::vec3(std::min(light_.fogStart, fogEnd * 0.5f), fogEnd, light_.fogMost));
  lit_.Set("uRimColor", glm::mix(light_.skyAmbient, glm::vec3(1.0f), 0.5f));
  // A shadow texel's width in metres: how far the look-up leaves the surface.
  lit_.Set("uNormalOffset",
           shadows ? 1.5f * 2.0f * light_.shadowRange / static_cast<float>(light_.shadowMapSize)
                   : 0.0f);
  lit_.Set("uPicture", 0);
  lit_.Set("uShadowMap", 1);
  lit_.Set("uShadows", shadows ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);

  DrawBatches(opaqueBatches_, true);
  DrawSky(viewProj, eye, glm::vec3(background));
  if (!transparent_.empty()) {
    lit_.Use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(transparentBatches_, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (smoothing) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    smooth_.Use();
    smooth_.Set("uView", 0);
    smooth_.Set("uTexel", glm::vec2(1.0f / static_cast<float>(width),
                                    1.0f / static_cast<float>(height)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, viewColor_);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  return stats;
}

}  // namespace hearth::desktop
