// What a player sees of the running scene, read through engine components
// only: the buttons on screen that respond to a touch and their labels, the
// texts shown, the objective markers the minimap shows, and what the minimap
// follows (the member the player controls, or the car being driven).
//
// "On screen" means active in the hierarchy, under canvases that are all
// enabled, and not faded out (the canvas groups' alpha above nearly nothing).
#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/Minimap.h"
#include "engine/ui/Widgets.h"

namespace hearth {

class Engine;
class GameObject;
class Scene;

namespace autoplay {

struct ShownButton {
  Button* button = nullptr;
  std::string path;
  std::string label;  // the button's own text or its label's, as shown
};

struct ShownMarker {
  GameObject* object = nullptr;
  std::string path;
  glm::vec3 position{0.0f};
  // The marker's trigger box in its object's space (when it has one): the
  // place a player steps into.
  std::optional<glm::vec3> boxCenter;
  std::optional<glm::vec3> boxHalfSize;
  // True when `point` (world) lies inside the trigger box, or near the marker without one.
  bool Contains(glm::vec3 point, float margin) const;
};

// True when a player sees the object: active, every canvas above it enabled,
// its canvas groups' alpha above nearly nothing.
bool IsOnScreen(const GameObject& object);

// The text a button shows: its own Text, else the first Text among its children.
std::string LabelOf(const GameObject& button);

class PlayerView {
 public:
  // Reads the scene's widgets once per scene (the lists are kept until the
  // active scene changes); cheap to call every frame.
  void Refresh(Engine& engine);

  const std::string& GetSceneName() const { return sceneName_; }
  // The buttons on screen that respond to a touch and that a touch reaches
  // (nothing drawn over them), in scene order.
  std::vector<ShownButton> Buttons() const;
  // The texts on screen that are not a button's label, in scene order.
  std::vector<const Text*> Texts() const;
  // The objective markers the minimap shows, in scene order.
  std::vector<ShownMarker> Markers() const;
  // The on-screen joysticks a player can hold, in scene order.
  std::vector<Joystick*> Joysticks() const;
  // The object the minimap follows: the member the player controls or the driven car.
  GameObject* Controlled() const;

 private:
  const Scene* scene_ = nullptr;
  const Scene* persistent_ = nullptr;
  std::string sceneName_;
  size_t objectCount_ = 0;
  std::vector<Ref<Button>> buttons_;
  std::vector<Ref<Text>> texts_;  // not a button's label
  std::vector<Ref<Minimap>> minimaps_;
  std::vector<Ref<Joystick>> joysticks_;
};

}  // namespace autoplay
}  // namespace hearth
