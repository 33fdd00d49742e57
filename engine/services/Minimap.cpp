/*
 * Holds what the minimap tracks and which markers are on, and turns world positions into map
 * coordinates. ToMap measures from the tracked object and scales by range; GetVisibleMarkers
 * filters the active scene's markers afresh on each call. Both setters return early when nothing
 * changes, so their trace lines stand for real changes.
 */
#include "engine/services/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Numbers.h"
#include "engine/core/World.h"

namespace hearth {

// Null clears the target, traced as an empty path.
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
  // Heading 90 gives right (0, 0, -1) and forward (1, 0, 0): with range 60, a point 30 m along +x
  // maps to (0, 0.5). Both axes have y = 0, so height never counts.
  if (target && rotateWithTarget) {
    float heading = glm::radians(target->GetTransform().GetEulerAngles().y);
    right = {std::cos(heading), 0.0f, -std::sin(heading)};
    forward = {std::sin(heading), 0.0f, std::cos(heading)};
  }
  // The range is public and may change after OnLoaded, so the floor is applied again before
  // dividing.
  float r = AtLeast(range, 0.01f);
  return {glm::dot(offset, right) / r, glm::dot(offset, forward) / r};
}

std::vector<MinimapMarker*> Minimap::GetVisibleMarkers() const {
  std::vector<MinimapMarker*> out;
  // The scene's markers as the world keeps them between changes of its tree.
  World& world = World::Get();
  // SetActive changes only the marker's own flag, separate from the component's enabled state;
  // both must hold.
  for (MinimapMarker* m : world.FindAllComponents<MinimapMarker>(world.GetActiveScene()))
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

// Only reports: the unknown shape stays in the field, and SafeMarkerColour gives it the circle's
// orange.
void MinimapMarker::OnLoaded() {
  if (!IsMarkerShape(shape))
    World::Get().ReportContentError("MinimapMarker on " + GetGameObject().GetPath() +
                                     ": unknown shape '" + shape +
                                     "' (circle, square, diamond, plus, pill or star); drawn as a circle");
}

void MinimapMarker::Register(TypeBuilder<MinimapMarker>& t) {
  t.Field("icon", &MinimapMarker::icon)
      .Field("color", &MinimapMarker::color)
      .Field("shape", &MinimapMarker::shape)
      .Field("isActive", &MinimapMarker::isActive_);
}

glm::vec4 SafeMarkerColour(std::string_view shape) {
  if (shape == "square") return {0.34f, 0.71f, 0.91f, 1.0f};   // sky blue
  if (shape == "diamond") return {0.0f, 0.62f, 0.45f, 1.0f};   // bluish green
  if (shape == "plus") return {0.84f, 0.37f, 0.0f, 1.0f};      // vermilion
  if (shape == "pill") return {0.95f, 0.95f, 0.95f, 1.0f};     // white
  if (shape == "star") return {0.8f, 0.47f, 0.65f, 1.0f};      // reddish purple
  return {0.9f, 0.62f, 0.0f, 1.0f};                            // orange: go here
}

// Matching is exact and case-sensitive; a shape added here also needs its colour in
// SafeMarkerColour.
bool IsMarkerShape(std::string_view shape) {
  for (std::string_view s : {"circle", "square", "diamond", "plus", "pill", "star"})
    if (s == shape) return true;
  return false;
}

}  // namespace hearth
