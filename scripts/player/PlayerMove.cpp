/*
 * Keeps one velocity, moveDirection, from frame to frame: on the ground the axes rebuild it, in
 * the air gravity alone changes it, and Update hands it to the CharacterController.
 */
#include "scripts/player/PlayerMove.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"

namespace hearth {

void PlayerMove::Register(TypeBuilder<PlayerMove>& t) {
  t.Field("speed", &PlayerMove::speed)
      .Field("jumpSpeed", &PlayerMove::jumpSpeed)
      .Field("gravity", &PlayerMove::gravity);
}

void PlayerMove::Start() {
  controller = GetComponent<CharacterController>();
}

void PlayerMove::Update() {
  if (!controller) {
    if (!reported_) Debug::ContentError("PlayerMove needs a CharacterController on its object");
    reported_ = true;
    return;
  }
  // Only on the ground does the joystick steer: in the air the velocity of the take-off stays.
  if (controller->IsGrounded()) {
    moveDirection = glm::vec3(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
    moveDirection = GetTransform().TransformDirection(moveDirection);
    moveDirection *= speed;
    if (Input::GetButton("Jump")) moveDirection.y = jumpSpeed;
  }
  // Rebuilding y on the ground stops the fall speed from piling up there. At gravity 20, a 0.05 s
  // frame takes 1 unit per second off y.
  moveDirection.y -= gravity * Time::GetDeltaTime();
  controller->Move(moveDirection * Time::GetDeltaTime());
}

}  // namespace hearth
