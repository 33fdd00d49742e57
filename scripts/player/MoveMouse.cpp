#include "scripts/player/MoveMouse.h"

#include "engine/hub/Engine.h"
#include "scripts/player/PlayerControl.h"

namespace hearth {

void MoveMouse::Register(TypeBuilder<MoveMouse>& t) {
  t.Field("speedH", &MoveMouse::speedH).Field("speedV", &MoveMouse::speedV);
}

void MoveMouse::Start() {
  controller = GetComponent<CharacterController>();
}

void MoveMouse::Update() {
  if (!PlayerControl::stopControls) {
    yaw += speedH * Input::GetAxis("Mouse X");
    GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  }
  // Gravity is added once a frame, not scaled by frame time, and never reset:
  // the fall speeds up for as long as the object lives.
  moveVector += Physics::GetGravity();
  if (CharacterController* cc = controller.Get()) cc->Move(moveVector * Time::GetDeltaTime());
}

}  // namespace hearth
