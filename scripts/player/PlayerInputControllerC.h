// PlayerInputControllerC: switches a family member between walking and
// sprinting speed from the "Sprint" button and the forward axis.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"

namespace hearth {

class PlayerMove;

class PlayerInputControllerC : public Component {
 public:
  bool unableToMove = false;  // kept for the scene; movement does not read it
  Ref<GameObject> mainModel;
  float walkSpeed = 6.0f;     // PlayerMove speed when a sprint ends
  float sprintSpeed = 12.0f;  // PlayerMove speed while sprinting
  bool sprint = false;        // read by PlayerAnimationC to choose the run animation
  SoundClip WalkSound;

  static void Register(TypeBuilder<PlayerInputControllerC>& t);
  void Start() override;
  void Update() override;

 private:
  void EndSprint();

  Ref<CharacterController> controller;
  Ref<PlayerMove> move_;
  float moveVertical = 0.0f;
  bool reported_ = false;
};

}  // namespace hearth
