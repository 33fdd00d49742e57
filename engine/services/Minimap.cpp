#include "engine/services/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Numbers.h"
#include "engine/core/World.h"

namespace hearth {

void Minimap::SetTarget(GameObject* target) {
  if (target_.Get() == target) return;
  target_ = Ref<GameObject>(target);
  World::Get().GetTrace().Emit("minimap",
                                {{"path", GetGameObject().GetPath()},
                                 {"target", target ? target->GetPath() : std::string()}});
}

glm::vec2 Minimap::ToMap(glm::vec3 world) const {
  GameObject* target = target_.Get();
  glm::vec3 centre = target ? target->GetTransform().GetPosition() : glm::vec3(0.0f);
  glm::vec3 offset = world - centre;
  glm::vec3 right(1, 0, 0), forward(0, 0, 1);
  if (target && rotateWithTarget) {
    float heading = glm::radians(target->GetTransform().GetEulerAngles().y);
    right = {std::cos(heading), 0.0f, -std::sin(heading)};
    forward = {std::sin(heading), 0.0f, std::cos(heading)};
  }
  float r = AtLeast(range, 0.01f);
  return {glm::dot(offset, right) / r, glm::dot(offset, forward) / r};
}

std::vector<MinimapMarker*> Minimap::GetVisibleMarkers() const {
  std::vector<MinimapMarker*> out;
  for (MinimapMarker* m : World::Get().GetActiveScene().FindComponents<MinimapMarker>())
    if (m->IsActive() && m->IsActiveAndEnabled()) out.push_back(m);
  return out;
}

void Minimap::OnLoaded() {
  range = AtLeast(range, 0.01f);
}

void Minimap::Register(TypeBuilder<Minimap>& t) {
  t.Field("target", &Minimap::target_)
      .Field("range", &Minimap::range)
      .Field("rotateWithTarget", &Minimap::rotateWithTarget);
}

void MinimapMarker::SetActive(bool active) {
  if (isActive_ == active) return;
  isActive_ = active;
  World::Get().GetTrace().Emit("minimap",
                                {{"path", GetGameObject().GetPath()}, {"marker", active}});
}

void MinimapMarker::Register(TypeBuilder<MinimapMarker>& t) {
  t.Field("icon", &MinimapMarker::icon)
      .Field("color", &MinimapMarker::color)
      .Field("isActive", &MinimapMarker::isActive_);
}

}  // namespace hearth
