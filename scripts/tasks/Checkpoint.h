// Checkpoint: a marked place of a level's chain. The player (or the car the
// player drives: it is tagged "Player" too) reaching it removes it and shows
// the next one, or, with NoPoint, hands the next one to the family car, which
// shows it once the player has got in.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class GameManager;

class Checkpoint : public Component {
 public:
  Ref<GameObject> nextCheckpoint;  // inactive until this one is reached
  bool NoPoint = false;            // the car shows nextCheckpoint after the get-in
  Ref<GameManager> GM;             // found at scene start

  static void Register(TypeBuilder<Checkpoint>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  ReportOnce faults_;
};

}  // namespace hearth
