// PlayerMove: walks and jumps a family member with its character mover, from
// the joystick axes and the "Jump" button, under its own gravity.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"

namespace hearth {

class PlayerMove : public Component {
 public:
  float speed = 6.0f;      // ground speed, units per second
  float jumpSpeed = 8.0f;  // upward velocity at a jump
  float gravity = 20.0f;   // units per second squared

  static void Register(TypeBuilder<PlayerMove>& t);
  void Start() override;
  void Update() override;

  glm::vec3 GetMoveDirection() const { return moveDirection; }

 private:
  glm::vec3 moveDirection{0.0f};
  Ref<CharacterController> controller;
  bool reported_ = false;
};

}  // namespace hearth
