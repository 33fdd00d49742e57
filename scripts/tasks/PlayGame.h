// PlayGame, on the pitch zone: while the ball is on the pitch and the player
// has come onto it, the pass controls, the instruction line of the plan and
// its direction hint are shown; the player on the pitch switches the view to
// the game (the current level zone's first child) and holds the walking controls.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class FootBall;
class GameManager;

class PlayGame : public Component {
 public:
  Ref<GameObject> Controls;  // the pass-control panel
  Ref<GameManager> GM;
  Ref<FootBall> ft;  // the ball's script

  static void Register(TypeBuilder<PlayGame>& t);
  void Start() override;
  void Update() override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

 private:
  void PlayerOnPitch();

  bool playerIn = false;  // a "Player" object has been on the pitch
  bool ballIn = false;    // the ball is on the pitch
  bool reportedPitch_ = false;  // the stay steps repeat every physics step: one message is enough
};

}  // namespace hearth
