// SitPlayer: the zone beside the car where the get-in button shows. It shows
// on every physics step the controlled member stands inside, and hides when
// the member leaves, whoever showed it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class SitPlayer : public Component {
 public:
  Ref<GameManager> GM;  // found at start

  static void Register(TypeBuilder<SitPlayer>& t);
  void Start() override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

 private:
  void ShowButton(bool shown);
};

}  // namespace hearth
