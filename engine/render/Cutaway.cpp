/*
 * Each frame looks for a tagged object inside the box and, when the answer changes, switches the
 * MeshRenderers of the whole object tree. Without a scene nothing counts as inside, so the drawing
 * is shown.
 */
#include "engine/render/Cutaway.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Render.h"

namespace hearth {

void Cutaway::Register(TypeBuilder<Cutaway>& t) {
  t.Field("size", &Cutaway::size).Field("center", &Cutaway::center).Field("tag", &Cutaway::tag);
}

void Cutaway::LateUpdate() {
  bool inside = false;
  if (Scene* scene = GetGameObject().GetScene()) {
    const Transform& self = GetTransform();
    for (GameObject* o : World::Get().FindAllWithTag(*scene, tag)) {
      const glm::vec3 p = self.InverseTransformPoint(o->GetTransform().GetPosition()) - center;
      if (std::abs(p.x) <= size.x / 2 && std::abs(p.y) <= size.y / 2 && std::abs(p.z) <= size.z / 2) {
        inside = true;
        break;
      }
    }
  }
  // Acts on a change only, so renderers switched elsewhere are left alone in between.
  if (inside != cut_) Show(!inside);
}

void Cutaway::Show(bool shown) {
  cut_ = !shown;
  // A lambda cannot name itself, so it is handed itself to recurse.
  auto walk = [shown](auto& self, GameObject& o) -> void {
    for (MeshRenderer* r : o.GetComponents<MeshRenderer>()) r->SetEnabled(shown);
    for (GameObject* child : o.GetChildren()) self(self, *child);
  };
  walk(walk, GetGameObject());
}

}  // namespace hearth
