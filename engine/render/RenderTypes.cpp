#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"

namespace hearth {

void Camera::Register(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearPlane", &Camera::nearPlane)
      .Field("farPlane", &Camera::farPlane)
      .Field("depth", &Camera::depth)
      .Field("background", &Camera::background);
}

Camera* FindViewCamera() {
  Engine& engine = Engine::Get();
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

void MeshRenderer::OnLoaded() {
  if (shape != "box" && shape != "sphere" && shape != "capsule" && shape != "cylinder" &&
      shape != "plane")
    Engine::Get().ReportContentError("MeshRenderer on " + GetGameObject().GetPath() +
                                     ": unknown shape '" + shape +
                                     "' (box, sphere, capsule, cylinder or plane); drawn as a box");
  GetShownMaterial();  // a bad materialIndex is reported at load, not first at the first draw
}

Material* MeshRenderer::GetMaterial(int index) {
  if (index < 0 || index >= static_cast<int>(materials.size())) {
    Engine::Get().ReportContentError("MeshRenderer on " + GetGameObject().GetPath() +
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
    Engine::Get().ReportContentError("MeshRenderer on " + GetGameObject().GetPath() +
                                     ": materialIndex " + std::to_string(materialIndex) +
                                     " is not an entry of its " + std::to_string(count) +
                                     " materials; it wears entry 0");
  }
  return count > 0 ? &materials.front() : nullptr;
}

void MeshRenderer::Register(TypeBuilder<MeshRenderer>& t) {
  t.Field("shape", &MeshRenderer::shape)
      .Field("size", &MeshRenderer::size)
      .Field("materials", &MeshRenderer::materials)
      .Field("materialIndex", &MeshRenderer::materialIndex);
}

void RegisterRenderTypes() {
  Registry& r = Registry::Get();
  r.Register<Camera>("Camera");
  r.Register<MeshRenderer>("MeshRenderer");
}

}  // namespace hearth
