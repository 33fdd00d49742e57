// MoveMouse: turns its object about the vertical axis from the look axis and
// keeps it falling under the project gravity.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"

namespace hearth {

class MoveMouse : public Component {
 public:
  float speedH = 2.0f;  // degrees per unit of "Mouse X"
  float speedV = 2.0f;  // kept for the scene; no rotation uses it

  static void Register(TypeBuilder<MoveMouse>& t);
  void Start() override;
  void Update() override;

  glm::vec3 GetMoveVector() const { return moveVector; }

 private:
  float yaw = 0.0f;
  float pitch = 0.0f;
  glm::vec3 moveVector{0.0f};
  Ref<CharacterController> controller;
};

}  // namespace hearth
