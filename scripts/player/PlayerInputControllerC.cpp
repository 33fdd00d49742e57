/*
 * Runs sprinting as a two-state switch held in `sprint`: Update reads the buttons and the forward
 * axis, then writes `speed` on the PlayerMove beside it, which does the moving. Walking speed is
 * written only by EndSprint, so until a sprint ends PlayerMove keeps its own starting speed.
 */
#include "scripts/player/PlayerInputControllerC.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "scripts/player/PlayerMove.h"

namespace hearth {

void PlayerInputControllerC::Register(TypeBuilder<PlayerInputControllerC>& t) {
  t.Field("unableToMove", &PlayerInputControllerC::unableToMove)
      .Field("mainModel", &PlayerInputControllerC::mainModel)
      .Field("walkSpeed", &PlayerInputControllerC::walkSpeed)
      .Field("sprintSpeed", &PlayerInputControllerC::sprintSpeed)
      .Field("sprint", &PlayerInputControllerC::sprint)
      .Field("WalkSound", &PlayerInputControllerC::WalkSound);
}

void PlayerInputControllerC::Start() {
  controller = GetComponent<CharacterController>();
  move_ = GetComponent<PlayerMove>();
}

void PlayerInputControllerC::EndSprint() {
  sprint = false;
  move_->speed = walkSpeed;
}

void PlayerInputControllerC::Update() {
  if (!controller || !move_) {
    if (!reported_)
      Debug::ContentError(
          "PlayerInputControllerC needs a CharacterController and a PlayerMove on its object");
    reported_ = true;
    return;
  }
  if (sprint) {
    if (Input::GetButtonUp("Sprint")) EndSprint();
    // EndSprint clears the flag, so this test is skipped when the button's release has just ended
    // the sprint. A sprint starts above 0.9 forward but ends below 0.02, so an axis easing back to
    // 0.5 keeps it going.
    if (sprint && (Input::GetAxis("Vertical") < 0.02f || Input::GetButtonDown("Fire1") ||
                   Input::GetKeyUp(Key::Key_LeftShift)))
      EndSprint();
  }
  moveVertical = Input::GetAxis("Vertical");
  if (sprint) {
    move_->speed = sprintSpeed;
  } else if (Input::GetButtonDown("Sprint") && Input::GetAxis("Vertical") > 0.9f &&
             (controller->GetCollisionFlags() & CollisionFlags_Below) != 0) {
    // The sprint speed follows on the next frame.
    sprint = true;
  }
}

}  // namespace hearth
