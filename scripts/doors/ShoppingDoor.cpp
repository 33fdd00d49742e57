/*
 * Drives one Animator bool from trigger stays and exits without counting visitors: a stay with
 * either tag sets it true, an exit with either tag sets it false.
 */
#include "scripts/doors/ShoppingDoor.h"

#include "engine/animation/Animation.h"

namespace hearth {

void ShoppingDoor::Register(TypeBuilder<ShoppingDoor>& t) {
  t.Field("Door", &ShoppingDoor::Door);
}

void ShoppingDoor::OnTriggerStay(GameObject& other) {
  if (other.CompareTag("Player")) SetOpen(true);
  if (other.CompareTag("OtherPlayers")) SetOpen(true);
}

void ShoppingDoor::OnTriggerExit(GameObject& other) {
  if (other.CompareTag("Player")) SetOpen(false);
  if (other.CompareTag("OtherPlayers")) SetOpen(false);
}

void ShoppingDoor::SetOpen(bool open) {
  // Door and its Animator are looked up on each call, so Door may be reassigned while the scene
  // runs.
  GameObject* door = reports_.Need(*this, Door, "ShoppingDoor.Door");
  if (!door) return;
  if (auto* leaf = door->GetComponentInChildren<Animator>(true))
    leaf->SetBool("OpenDoor", open);
  else
    reports_.ContentError(*this, door->GetPath() + " has no Animator");
}

}  // namespace hearth
