// The minimap overlay: a map around the object it tracks, showing the
// markers whose active flag is on. Headless play keeps the same state; the
// desktop draws it. Changes of the tracked object and of a marker's flag are
// traced ("minimap" lines).
#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace hearth {

class MinimapMarker;

class Minimap : public Component {
 public:
  float range = 60.0f;           // metres from the map's centre to its edge
  bool rotateWithTarget = true;  // the tracked object's heading points up

  GameObject* GetTarget() const { return target_.Get(); }
  void SetTarget(GameObject* target);
  // Where `world` lies on the map: (0, 0) the tracked object, (1, 1) the top
  // right corner (beyond 1: off the map). Without a target the map centres on the origin.
  glm::vec2 ToMap(glm::vec3 world) const;
  // The markers shown: active flag on, enabled on an active object, in scene order.
  std::vector<MinimapMarker*> GetVisibleMarkers() const;

  void OnLoaded() override;
  static void Register(TypeBuilder<Minimap>& t);

 private:
  Ref<GameObject> target_;
};

// What kind of place a marker is, told by its shape as well as its colour
// (for eyes that do not tell the colours apart): "circle" (go here, the
// usual), "square" (the car, a tray to carry), "diamond" (where the level
// ends), "plus" (someone to catch), "pill" (someone to talk to), "star" (the
// garage). The ring on the floor carries the same shape (content: a Sign).
class MinimapMarker : public Component {
 public:
  Picture icon;
  glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};
  std::string shape = "circle";

  bool IsActive() const { return isActive_; }
  void SetActive(bool active);

  void OnLoaded() override;
  static void Register(TypeBuilder<MinimapMarker>& t);

 private:
  bool isActive_ = true;
};

// The colour-blind-safe palette (Okabe and Ito's): the colour of a marker
// of that shape, told apart by every kind of colour vision.
glm::vec4 SafeMarkerColour(std::string_view shape);
bool IsMarkerShape(std::string_view shape);

}  // namespace hearth
