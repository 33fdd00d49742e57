// RestaurantOrder: the restaurant scene, once, when its object first becomes
// active: a "10 Minutes Later" eye-blink while the waiter walks up with a
// tray; 4 seconds on a second camera takes over and the pizza is on the
// table; 16 seconds later the level's talk begins. The main camera stays off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class RestaurantOrder : public Component {
 public:
  Ref<GameObject>
      Waiter;  // agent, walker (its Destination set in the scene), state machine with "tray"
  Ref<GameManager> GM;     // found at start
  Ref<GameObject> Camera;  // replaces the main camera
  Ref<GameObject> Pizza;

  static void Register(TypeBuilder<RestaurantOrder>& t);
  void Start() override;

 private:
  Sequence Serve();
};

}  // namespace hearth
