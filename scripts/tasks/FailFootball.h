// FailFootball, on an out-of-play zone: the ball entering it shows the
// failure message, and 4 seconds later the level fails.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class FailFootball : public Component {
 public:
  Ref<GameObject> failText;  // the failure message
  Ref<GameManager> GM;

  static void Register(TypeBuilder<FailFootball>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
  // Delayed call: hides the message and fails the level.
  void FailInSceonds();
};

}  // namespace hearth
