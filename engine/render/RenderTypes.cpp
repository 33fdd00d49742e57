#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/Render.h"
#include "engine/core/World.h"
#include "engine/render/Cutaway.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"

namespace hearth {

namespace {

// Measures every enabled model renderer's motion at frame step 6, after
// animation and root motion.
class ModelMotionSystem : public EngineSystem {
 public:
  static ModelMotionSystem* Find() {
    World* e = World::TryGet();
    return e ? e->GetSystem<ModelMotionSystem>() : nullptr;
  }
  void Track(MeshRenderer* r, bool on) {
    std::erase(live_, r);
    if (on) live_.push_back(r);
  }
  void EngineUpdate(float dt) override {
    for (MeshRenderer* r : live_) r->TrackMotion(dt);
  }

 private:
  std::vector<MeshRenderer*> live_;
};

}  // namespace

void InstallRenderSystem(World& engine) {
  if (!engine.GetSystem<ModelMotionSystem>())
    engine.AddSystem(std::make_unique<ModelMotionSystem>());
}

void Camera::Register(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearPlane", &Camera::nearPlane)
      .Field("farPlane", &Camera::farPlane)
      .Field("depth", &Camera::depth)
      .Field("background", &Camera::background);
}

Camera* FindViewCamera() {
  World& engine = World::Get();
  Camera* best = nullptr;
  auto consider = [&best](Scene& scene) {
    for (Camera* c : scene.FindComponents<Camera>())
      if (c->IsEnabled() && (!best || c->depth > best->depth)) best = c;
  };
  consider(engine.GetActiveScene());
  consider(engine.GetPersistentScene());
  return best;
}

MeshShape MeshRenderer::GetShape() const {
  if (shape == "sphere") return MeshShape::MeshShape_Sphere;
  if (shape == "capsule") return MeshShape::MeshShape_Capsule;
  if (shape == "cylinder") return MeshShape::MeshShape_Cylinder;
  if (shape == "plane") return MeshShape::MeshShape_Plane;
  return MeshShape::MeshShape_Box;
}

const Model* MeshRenderer::GetModel() const {
  if (model.empty()) return nullptr;
  if (modelName_ != model) {  // looked up again when content or a script renames it
    modelName_ = model;
    model_ = FindModel(model);
  }
  return model_;
}

const Material& MeshRenderer::GetPartMaterial(int index) const {
  static const Material kWhite;
  if (index >= 0 && index < static_cast<int>(materials.size()))
    return materials[static_cast<size_t>(index)];
  const Model* m = GetModel();
  if (m && index >= 0 && index < static_cast<int>(m->palette.size()))
    return m->palette[static_cast<size_t>(index)];
  return kWhite;
}

void MeshRenderer::TrackMotion(float dt) {
  const Transform& t = GetTransform();
  const glm::vec3 now = t.GetPosition();
  if (!motion_.started) {
    motion_.started = true;
    motion_.last = now;
    return;
  }
  glm::vec3 moved = now - motion_.last;
  motion_.last = now;
  moved.y = 0.0f;
  // A jump of metres in one frame is a placement (the level setup, a scene
  // start), not a walk: the pose keeps its pace.
  if (dt <= 0.0f || glm::length(moved) > 2.0f) return;
  glm::vec3 forward = t.Forward();
  forward.y = 0.0f;
  const float along = glm::length(forward) > 1e-4f ? glm::dot(moved, glm::normalize(forward)) : 0.0f;
  motion_.rolled += along;
  // Smoothed over about a tenth of a second: physics steps and frames do not
  // line up, so single frames jitter.
  const float blend = std::min(1.0f, dt / 0.1f);
  motion_.speed += (along / dt - motion_.speed) * blend;
}

void MeshRenderer::OnEnable() {
  if (ModelMotionSystem* s = ModelMotionSystem::Find()) s->Track(this, !model.empty());
  motion_.started = false;
}

void MeshRenderer::OnDisable() {
  if (ModelMotionSystem* s = ModelMotionSystem::Find()) s->Track(this, false);
}

void MeshRenderer::OnLoaded() {
  if (!model.empty() && !GetModel())
    World::Get().ReportContentError("MeshRenderer on " + GetGameObject().GetPath() +
                                     ": unknown model '" + model + "'; drawn as its shape");
  if (shape != "box" && shape != "sphere" && shape != "capsule" && shape != "cylinder" &&
      shape != "plane")
    World::Get().ReportContentError("MeshRenderer on " + GetGameObject().GetPath() +
                                     ": unknown shape '" + shape +
                                     "' (box, sphere, capsule, cylinder or plane); drawn as a box");
  GetShownMaterial();  // a bad materialIndex is reported at load, not first at the first draw
}

Material* MeshRenderer::GetMaterial(int index) {
  if (index < 0 || index >= static_cast<int>(materials.size())) {
    World::Get().ReportContentError("MeshRenderer on " + GetGameObject().GetPath() +
                                     " has no material " + std::to_string(index) + " (it has " +
                                     std::to_string(materials.size()) + ")");
    return nullptr;
  }
  return &materials[static_cast<size_t>(index)];
}

void MeshRenderer::SetMaterial(int index, const Material& material) {
  if (Material* m = GetMaterial(index)) *m = material;
}

const Material* MeshRenderer::GetShownMaterial() const {
  const int count = static_cast<int>(materials.size());
  if (materialIndex >= 0 && materialIndex < count)
    return &materials[static_cast<size_t>(materialIndex)];
  if (materialIndex != 0 && !reportedMaterialIndex_) {
    reportedMaterialIndex_ = true;
    World::Get().ReportContentError("MeshRenderer on " + GetGameObject().GetPath() +
                                     ": materialIndex " + std::to_string(materialIndex) +
                                     " is not an entry of its " + std::to_string(count) +
                                     " materials; it wears entry 0");
  }
  return count > 0 ? &materials.front() : nullptr;
}

void MeshRenderer::Register(TypeBuilder<MeshRenderer>& t) {
  t.Field("shape", &MeshRenderer::shape)
      .Field("model", &MeshRenderer::model)
      .Field("pose", &MeshRenderer::pose)
      .Field("size", &MeshRenderer::size)
      .Field("materials", &MeshRenderer::materials)
      .Field("materialIndex", &MeshRenderer::materialIndex);
}

void RegisterRenderTypes() {
  Registry& r = Registry::Get();
  r.Register<Camera>("Camera");
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<Cutaway>("Cutaway");
}

}  // namespace hearth
