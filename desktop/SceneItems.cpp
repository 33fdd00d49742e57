// What SceneRenderer draws in a frame: every enabled mesh renderer of the
// active and persistent scenes (each part of a posed model), culled against
// the view and the light's box, sorted, and put into instanced batches for
// the view and the shadow maps; and the drawing of a list of batches.
// Uses OpenGL and the engine's scenes and render components.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <tuple>

#include "desktop/SceneRenderer.h"
#include "desktop/SceneRendererParts.h"
#include "engine/hub/Engine.h"

namespace hearth::desktop {

using namespace scene;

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

namespace {
// Metres from the camera at which a person starts to fade out; at 0 they are gone.
constexpr float kFadeNear = 0.6f;
}  // namespace

SceneRenderer::StillDraw SceneRenderer::CollectItems(Engine& engine, const glm::vec3& eye,
                                                     const glm::mat4& viewProj,
                                                     const glm::mat4& lightViewProj, bool shadows) {
  opaque_.clear();
  transparent_.clear();
  ++frame_;
  stillMoved_ = stillJoined_ = false;
  const bool keepStill = shadows && stillFbo_ != 0;
  const Frustum view(viewProj);
  const Frustum light(lightViewProj);
  // One mesh placed at `placed.model` wearing `material`, when the view or
  // the shadow map sees it (`placed` also says what put it there, for the still map).
  auto add = [&](const CasterKey& key, const GpuMesh* mesh, const CasterPlace& placed,
                 const Material& material, const glm::vec3& centre, float radius, float rim,
                 bool mayCast, float seeThrough) {
    const glm::mat4& model = placed.model;
    const bool blended = material.color.a < 0.999f;
    const bool inView = view.IntersectsSphere(centre, radius);
    // Blended surfaces cast no shadow; one faded out of the member's way
    // (`seeThrough`, scripts/player/SeeThrough.h) keeps its shadow.
    const bool castsShadow =
        shadows && mayCast && !blended && light.IntersectsSphere(centre, radius);
    // Everything is followed, so a caster's stillness is known when the light's box reaches it.
    Caster* caster = keepStill ? &TrackCaster(key, mesh, placed, castsShadow) : nullptr;
    const bool still = caster && caster->stillFrames >= kStillFrames;
    if (!inView && !castsShadow) return;
    // A surface texture is laid by where the surface is (no picture of its own).
    const glm::vec2 surface = GetSurfaceLook(material);
    const Texture* texture =
        surface != glm::vec2(0.0f) ? &pictures_.GetWhite() : &pictures_.GetForSurface(material.picture);
    const glm::vec4 color(glm::vec3(material.color), material.color.a * seeThrough);
    Item item{mesh,   model,       color, texture, centre, radius, glm::length(centre - eye),
              inView, castsShadow, still, caster,  rim,    surface};
    (color.a < 0.999f ? transparent_ : opaque_).push_back(item);
  };
  static const glm::mat4 kNoJoint(1.0f);
  auto collect = [&](Scene& scene) {
    // The scene's renderers as kept between changes of its tree: no walk of
    // the scene a frame.
    for (MeshRenderer* r : engine.FindAllComponents<MeshRenderer>(scene)) {
      if (!r->IsEnabled()) continue;
      const Transform& transform = r->GetTransform();
      const uint64_t stamp = transform.GetChangeStamp();
      const glm::mat4 placed = glm::scale(transform.GetLocalToWorld(), r->size);
      if (GetPose(*r, pose_)) {
        // Each part where its joint is now, wearing its entry of the list.
        const Model& m = *r->GetModel();
        // People (and the dog) wear the rim light; things do not.
        const float rim =
            m.rig == ModelRig::Rig_Figure || m.rig == ModelRig::Rig_Dog ? light_.rimLight : 0.0f;
        const float scale =
            std::max({glm::length(glm::vec3(placed[0])), glm::length(glm::vec3(placed[1])),
                      glm::length(glm::vec3(placed[2]))});
        const bool groundCover =
            m.rig == ModelRig::Rig_Static &&
            GetModelTop(m) * glm::length(glm::vec3(placed[1])) < kGroundCoverMetres;
        // A person nearer the camera than kFadeNear fades out, all of them
        // at once, rather than filling the view (a camera against a wall
        // just behind a member, a view past a waiter's head).
        float fade = 1.0f;
        if (rim > 0.0f) {
          float nearest = kFadeNear;
          for (const ModelPart& part : m.parts) {
            const GpuMesh& mesh = GetPartMesh(part);
            const glm::mat4 model = placed * pose_.joints[static_cast<size_t>(part.joint)];
            const glm::vec3 centre(model * glm::vec4(mesh.centre, 1.0f));
            nearest =
                std::min(nearest, std::max(glm::length(centre - eye) - mesh.radius * scale, 0.0f));
          }
          fade = nearest / kFadeNear;
        }
        if (fade <= 0.05f) continue;
        for (size_t p = 0; p < m.parts.size(); ++p) {
          const ModelPart& part = m.parts[p];
          const GpuMesh& mesh = GetPartMesh(part);
          const glm::mat4& joint = pose_.joints[static_cast<size_t>(part.joint)];
          const glm::mat4 model = placed * joint;
          Material material = r->GetPartMaterial(part.material);
          material.color.a *= fade;
          add({r, static_cast<int>(p)}, &mesh, {stamp, r->size, joint, model}, material,
              glm::vec3(model * glm::vec4(mesh.centre, 1.0f)), mesh.radius * scale, rim,
              !groundCover, r->GetSeeThrough());
        }
        continue;
      }
      // A primitive wears one entry of its list (materialIndex).
      static const Material kWhite;
      const Material* shown = r->GetShownMaterial();
      const glm::vec3 size = r->size;
      const float width = std::max({std::abs(size.x), std::abs(size.z), 1e-4f});
      const GpuMesh& mesh = GetMesh(r->GetShape(), std::abs(size.y) / width);
      add({r, -1}, &mesh, {stamp, size, kNoJoint, placed}, shown ? *shown : kWhite,
          glm::vec3(placed[3]), GetBoundingRadius(placed), 0.0f, true, r->GetSeeThrough());
    }
  };
  CollectRooms(engine);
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
      instances_.push_back(
          {item.model, item.color, glm::vec4(item.rim, item.surface.x, item.surface.y, 0)});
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
  batch(transparent_, moving, shadowBatches_, true);  // faded out of the way, shadows kept
  // Drawn whole, or only those that came to stand still drawn over what it holds.
  const bool whole = stillDraw == StillDraw::All;
  auto drawnStill = [whole](const Item& i) {
    return i.castsShadow && i.still && (whole || !i.caster->inStillMap);
  };
  if (stillDraw != StillDraw::None) {
    batch(opaque_, drawnStill, stillBatches_, true);
    batch(transparent_, drawnStill, stillBatches_, true);
  }
  if (whole)
    for (auto& [key, c] : casters_) c.inStillMap = c.casts && c.stillFrames >= kStillFrames;
  else if (stillDraw == StillDraw::Join)
    for (const std::vector<Item>* items : {&opaque_, &transparent_})
      for (const Item& i : *items)
        if (i.castsShadow && i.still) i.caster->inStillMap = true;
  if (keepStill) GatherMovingTexels(lightViewProj);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
  return stillDraw;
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
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, b.mesh->indexType, nullptr, b.count);
  }
}

}  // namespace hearth::desktop
