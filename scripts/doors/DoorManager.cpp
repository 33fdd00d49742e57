/*
 * Runs a walk-through for whichever door last reported itself, in two halves joined by a delayed
 * Invoke. The doors fill the current-door fields through doors::ReportStay; OpenDoorProccess reads
 * them, moves the member, opens the leaf and copies door, leaf and member into the walk fields.
 * CloseDoor works from those copies and undoes the first half. The pending CloseDoor call doubles
 * as the busy flag that keeps a second press out.
 */
#include "scripts/doors/DoorManager.h"

#include "engine/animation/Animation.h"
#include "scripts/doors/DoorRules.h"
#include "scripts/doors/InsideDoor.h"
#include "scripts/doors/OutsideDoor.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void DoorManager::Register(TypeBuilder<DoorManager>& t) {
  t.Field("InsideDoorOpenButton", &DoorManager::InsideDoorOpenButton)
      .Field("outsideDoorOpenButton", &DoorManager::outsideDoorOpenButton)
      .Field("Player", &DoorManager::Player)
      .Field("GM", &DoorManager::GM)
      .Field("DoorOpenPosition", &DoorManager::DoorOpenPosition)
      .Field("DoorAnim", &DoorManager::DoorAnim)
      .Field("DoorCollider", &DoorManager::DoorCollider)
      .Op("OpenDoorProccess", &DoorManager::OpenDoorProccess)
      .Op("CloseDoor", &DoorManager::CloseDoor);
}

void DoorManager::OpenDoorProccess() {
  // The button shows only while a door is current; a press without one (a
  // button bound elsewhere, or shown by content) does nothing.
  GameObject* member = reports_.Need(*this, Player, "DoorManager.Player");
  GameObject* start = reports_.Need(*this, DoorOpenPosition, "DoorManager.DoorOpenPosition");
  Animator* leaf = reports_.Need(*this, DoorAnim, "DoorManager.DoorAnim");
  GameObject* door = reports_.Need(*this, DoorCollider, "DoorManager.DoorCollider");
  // All four are looked up before this test, and nothing has been changed yet when it gives up. A
  // press after the member has left a door ends here, because ReportLeave empties the start point
  // and the leaf.
  if (!member || !start || !leaf || !door) return;
  if (IsInvoking("CloseDoor")) return;  // a walk-through is under way
  GameManager* gm = reports_.Need(*this, GM, "DoorManager.GM");
  if (gm) {
    if (GameObject* joystick = reports_.Need(*this, gm->Joystick, "GameManager.Joystick"))
      joystick->SetActive(false);
  }
  if (GameObject* button =
          reports_.Need(*this, outsideDoorOpenButton, "DoorManager.outsideDoorOpenButton"))
    button->SetActive(false);
  doors::SetTriggerVolume(*door, false, *this, reports_);
  doors::BeginWalkThrough(*member, *start, gm, *this, reports_);
  // The exterior test first: a door object with both is an exterior door.
  if (auto* outside = door->GetComponent<OutsideDoor>()) {
    // The lists may be skipped although the door opens: both calls compare the minimap's target
    // with this manager's Player.
    outside->EnableObjects();
    outside->DisableObjects();
    leaf->SetBool("Oopen", true);
  } else if (auto* inside = door->GetComponent<InsideDoor>()) {
    inside->EnableObjects();
    inside->DisableObjects();
    leaf->SetBool("Iopen", true);
  } else {
    // The walk-through goes on without an opening leaf, since the member is already placed and
    // CloseDoor must still give the controls back.
    reports_.ContentError(*this, door->GetPath() + " has neither an InsideDoor nor an OutsideDoor");
  }
  walkDoor_ = Ref<GameObject>(door);
  walkLeaf_ = Ref<Animator>(leaf);
  walkPlayer_ = Ref<GameObject>(member);
  Invoke("CloseDoor", 1.5);
}

void DoorManager::CloseDoor() {
  GameManager* gm = reports_.Need(*this, GM, "DoorManager.GM");
  if (gm) {
    // Joystick and member are restored before the door is looked at, so a door or leaf that has
    // gone by now cannot leave the player without controls.
    if (GameObject* joystick = reports_.Need(*this, gm->Joystick, "GameManager.Joystick"))
      joystick->SetActive(true);
  }
  // The walk-through's own door and member, as OpenDoorProccess found them.
  if (GameObject* member = walkPlayer_.Get()) doors::EndWalkThrough(*member, gm, *this, reports_);
  GameObject* door = walkDoor_.Get();
  if (!door) return;
  doors::SetTriggerVolume(*door, true, *this, reports_);
  Animator* leaf = walkLeaf_.Get();
  if (!leaf) return;
  // Same order of tests as in OpenDoorProccess, so the parameter cleared is the one that was set.
  if (door->GetComponent<OutsideDoor>())
    leaf->SetBool("Oopen", false);
  else if (door->GetComponent<InsideDoor>())
    leaf->SetBool("Iopen", false);
}

}  // namespace hearth
