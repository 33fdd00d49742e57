// The movement trio of a family member (PlayerMove, PlayerInputControllerC,
// PlayerAnimationC): the three components that move and animate it from the
// controls. Scenes that take control away or hand it back switch all three.
#pragma once

#include "engine/core/GameObject.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"

namespace hearth {

// Switches the trio on or off in the order PlayerMove, PlayerInputControllerC,
// PlayerAnimationC; a member without one of them simply lacks it.
inline void SetMovementTrio(GameObject& member, bool on) {
  if (auto* c = member.GetComponent<PlayerMove>()) c->SetEnabled(on);
  if (auto* c = member.GetComponent<PlayerInputControllerC>()) c->SetEnabled(on);
  if (auto* c = member.GetComponent<PlayerAnimationC>()) c->SetEnabled(on);
}

}  // namespace hearth
