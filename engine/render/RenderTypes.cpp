/*
 * Registers the render component types, picks the view camera, resolves a mesh renderer's shape,
 * model and materials, and measures how models move. Enabling a renderer that names a model puts
 * it under ModelMotionSystem, which calls TrackMotion on it each frame until it settles and takes
 * it up again when its transform reports a move. Disabling takes it off the list. Bad content is
 * reported and drawn with a fallback.
 */
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/Pulse.h"
#include "engine/render/Render.h"
#include "engine/core/World.h"
#include "engine/render/Cutaway.h"
#include "engine/render/RoomSurfaces.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"

namespace hearth {

// Measures the motion of the enabled model renderers at frame step 6, after
// animation and root motion: those whose objects moved (heard of as their
// transforms change) and those whose speed is still settling.
class ModelMotionSystem : public EngineSystem {
 public:
  explicit ModelMotionSystem(World& engine)
      : engine_(engine), listener_(Transform::AddMoveListener(&Heard, this)) {}
  // The listener was given `this`, so it must go before the system does.
  ~ModelMotionSystem() override { Transform::RemoveMoveListener(listener_); }
  static ModelMotionSystem* Find() {
    World* e = World::TryGet();
    return e ? e->GetSystem<ModelMotionSystem>() : nullptr;
  }
  // Switching off leaves the transform's listening as it is: with `tracked` false, EngineUpdate
  // passes over the moves still heard.
  void Track(MeshRenderer& r, bool on) {
    ModelMotion& m = r.motion_;
    m.tracked = on;
    if (on) {
      // Every listener slot taken (never in the game): measured every frame instead.
      if (listener_ >= 0) r.GetTransform().Listen(listener_, true);
      // Listed at once, moved or not, so that the first measure notes where it stands.
      List(r);
    } else if (m.listed) {
      m.listed = false;
      // The list holds bare pointers, so a renderer has to leave it here, before it can be
      // destroyed.
      std::erase(awake_, &r);
    }
  }
  void EngineUpdate(float dt) override {
    // Handles, not pointers: an object heard of earlier may be gone by now, and then it is
    // skipped. One heard twice is still listed once.
    for (Handle h : heard_)
      if (GameObject* o = engine_.ResolveObject(h))
        for (MeshRenderer* r : o->GetComponents<MeshRenderer>())
          if (r->motion_.tracked) List(*r);
    heard_.clear();
    for (size_t i = 0; i < awake_.size();) {
      MeshRenderer* r = awake_[i];
      // TrackMotion stands first so that it runs even without a listener; in that case nothing
      // could wake a settled renderer, so it stays listed.
      if (r->TrackMotion(dt) || listener_ < 0) {
        ++i;
      } else {
        r->motion_.listed = false;
        // The last entry takes the place of the settled one, and `i` stays put so that this entry
        // is measured in the same frame.
        awake_[i] = awake_.back();
        awake_.pop_back();
      }
    }
  }

 private:
  static void Heard(void* self, GameObject& moved) {
    static_cast<ModelMotionSystem*>(self)->heard_.push_back(moved.GetHandle());
  }
  void List(MeshRenderer& r) {
    if (r.motion_.listed) return;
    r.motion_.listed = true;
    awake_.push_back(&r);
  }

  World& engine_;
  int listener_;
  std::vector<Handle> heard_;          // objects newly moved since the last measure
  std::vector<MeshRenderer*> awake_;  // measured each frame until they settle
};

void InstallRenderSystem(World& engine) {
  if (!engine.GetSystem<ModelMotionSystem>())
    engine.AddSystem(std::make_unique<ModelMotionSystem>(engine));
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
    // Only a greater depth replaces the best so far, so at equal depth the active scene's camera
    // wins over the persistent scene's.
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
  // Also the answer for an unknown name, which OnLoaded reports.
  return MeshShape::MeshShape_Box;
}

const Model* MeshRenderer::GetModel() const {
  if (model.empty()) return nullptr;
  if (modelName_ != model) {  // looked up again when content or a script renames it
    modelName_ = model;
    // The answer is kept whatever it is, so an unknown name is not searched for again at every
    // call.
    model_ = FindModel(model);
  }
  return model_;
}

// Tries the renderer's own list, then the model's palette, then plain white. With two entries in
// `materials`, index 3 wears the palette's entry 3.
const Material& MeshRenderer::GetPartMaterial(int index) const {
  static const Material kWhite;
  if (index >= 0 && index < static_cast<int>(materials.size()))
    return materials[static_cast<size_t>(index)];
  const Model* m = GetModel();
  if (m && index >= 0 && index < static_cast<int>(m->palette.size()))
    return m->palette[static_cast<size_t>(index)];
  return kWhite;
}

bool MeshRenderer::TrackMotion(float dt) {
  const Transform& t = GetTransform();
  const uint64_t stamp = t.GetChangeStamp();
  // The first measure has nothing to compare with: it notes the place and asks to be called again.
  if (!motion_.started) {
    motion_.started = true;
    motion_.last = t.GetPosition();
    motion_.stamp = stamp;
    return true;
  }
  const bool changed = stamp != motion_.stamp;
  glm::vec3 moved{0.0f};
  if (changed) {
    const glm::vec3 now = t.GetPosition();
    moved = now - motion_.last;
    motion_.last = now;
    motion_.stamp = stamp;
  }
  // Height does not count: stairs and falls add no walking speed.
  moved.y = 0.0f;
  // A jump of metres in one frame is a placement (the level setup, a scene
  // start), not a walk: the pose keeps its pace.
  if (dt <= 0.0f || glm::length(moved) > 2.0f) return changed || motion_.speed != 0.0f;
  float along = 0.0f;
  if (changed) {
    glm::vec3 forward = t.Forward();
    forward.y = 0.0f;
    // Negative when the object moves backwards, near 0 when it slides sideways. A forward axis
    // pointing straight up or down has no heading to measure along.
    along = glm::length(forward) > 1e-4f ? glm::dot(moved, glm::normalize(forward)) : 0.0f;
  }
  motion_.rolled += along;
  // Smoothed over about a tenth of a second: physics steps and frames do not
  // line up, so single frames jitter.
  const float blend = std::min(1.0f, dt / 0.1f);
  // With dt 0.02 the blend is 0.2: a model that starts walking 0.03 m a frame (1.5 m/s) shows 0.3
  // m/s after the first frame, and a longer frame of 0.1 s or more takes the new speed whole.
  motion_.speed += (along / dt - motion_.speed) * blend;
  // A millimetre a second is standing: settled, and left until it moves again.
  if (!changed && std::abs(motion_.speed) < 1e-3f) {
    // Exactly 0, since the early return above compares with 0 to tell whether the speed has
    // settled.
    motion_.speed = 0.0f;
    return false;
  }
  return true;
}

void MeshRenderer::OnEnable() {
  // Forgets the old place, so a move made while disabled is not taken for a stride. Speed and
  // distance rolled carry on.
  motion_.started = false;
  if (ModelMotionSystem* s = ModelMotionSystem::Find()) s->Track(*this, !model.empty());
}

void MeshRenderer::OnDisable() {
  if (ModelMotionSystem* s = ModelMotionSystem::Find()) s->Track(*this, false);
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

// The pointer leads into `materials` and holds only until that list is resized. Unlike
// GetShownMaterial, this reports a bad index at every call.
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
  // A bad index changes nothing; GetMaterial has reported it.
  if (Material* m = GetMaterial(index)) *m = material;
}

const Material* MeshRenderer::GetShownMaterial() const {
  const int count = static_cast<int>(materials.size());
  if (materialIndex >= 0 && materialIndex < count)
    return &materials[static_cast<size_t>(materialIndex)];
  // Index 0 with an empty list is no mistake, just a renderer without materials, so it passes
  // without a message.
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
  // Only the settings are registered; the measured motion and the see-through state belong to the
  // run.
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
  r.Register<Pulse>("Pulse");
  r.Register<RoomSurfaces>("RoomSurfaces");
}

}  // namespace hearth
