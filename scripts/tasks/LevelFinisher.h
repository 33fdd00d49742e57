// LevelFinisher: the zone that ends a level with success. The player (or the
// car) entering it hides the play GUI and, WinDelay seconds of game time
// later, completes the level and removes the zone. A finish reached by car
// (CarFinish) also brakes the car and hides its driving controls.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class LevelFinisher : public Component {
 public:
  float WinDelay = 0.0f;   // seconds of game time before the level completes
  Ref<GameManager> GM;     // found at scene start
  bool CarFinish = false;  // reached by car: brake it and hide its controls

  static void Register(TypeBuilder<LevelFinisher>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  Sequence WinLevel();
};

}  // namespace hearth
