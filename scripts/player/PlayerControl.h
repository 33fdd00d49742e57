// PlayerControl: the forward/back slider and the W and S keys write the walk,
// back and run parameters of the controlled member's animation state machine.
// It moves nothing itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Animator;

class PlayerControl : public Component {
 public:
  Ref<GameObject> CurrentPlayer;  // the controlled family member, set when control passes to it

  // While true the slider, the keyboard and the look input are ignored (the
  // level statements set it while a talk has more lines to come). It lives for
  // the whole process.
  static bool stopControls;

  static void Register(TypeBuilder<PlayerControl>& t);
  // After all per-frame work, so the slider and keys win over the frame's other writes.
  void LateUpdate() override;

  // Centres the slider (0.5, the rest position).
  void abc();
  // Flips GameManager::Run.
  void RunFast();

 private:
  Animator* PlayerAnimator();
  bool reported_ = false;
};

}  // namespace hearth
