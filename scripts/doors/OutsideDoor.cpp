/*
 * Passes an exterior door's trigger contacts to the shared doors:: rules and also runs a timed
 * walk-through of its own. OpenDoorProccess switches the trigger volume off, starts the member's
 * walk and opens the leaf; the two lists follow by delayed call, and CloseDoor then ends the walk
 * and restores trigger and leaf. The two halves meet in Player, which the walk-through needs
 * filled and which leaving the door empties.
 */
#include "scripts/doors/OutsideDoor.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "scripts/doors/DoorManager.h"
#include "scripts/doors/DoorRules.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void OutsideDoor::Register(TypeBuilder<OutsideDoor>& t) {
  t.Field("Enables", &OutsideDoor::Enables)
      .Field("Disables", &OutsideDoor::Disables)
      .Field("DoorAnim", &OutsideDoor::DoorAnim)
      .Needed()
      .Field("ObjPosition", &OutsideDoor::ObjPosition)
      .Needed()
      .Field("Player", &OutsideDoor::Player)
      .Field("GM", &OutsideDoor::GM)
      .Field("OpenDoorButton", &OutsideDoor::OpenDoorButton)
      .Field("DM", &OutsideDoor::DM)
      .Op("EnableObjects", &OutsideDoor::EnableObjects)
      .Op("DisableObjects", &OutsideDoor::DisableObjects)
      .Op("JustEnableDisables", &OutsideDoor::JustEnableDisables)
      .Op("OpenDoorProccess", &OutsideDoor::OpenDoorProccess);
}

void OutsideDoor::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>());
}

void OutsideDoor::OnTriggerEnter(GameObject& other) {
  // OtherCloseDoor and TClose run on this door.
  doors::ReportEnter(*this, other, DoorAnim, "Oopen", Enables, "OutsideDoor.Enables", reports_);
}

void OutsideDoor::OnTriggerStay(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (DoorManager* dm = reports_.Need(*this, DM, "OutsideDoor.DM"))
    doors::ReportStay(*dm, GetGameObject(), DoorAnim, ObjPosition, other, *this, reports_);
}

void OutsideDoor::OnTriggerExit(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (DoorManager* dm = reports_.Need(*this, DM, "OutsideDoor.DM"))
    doors::ReportLeave(*dm, Player, *this, reports_);
}

void OutsideDoor::EnableObjects() {
  doors::ApplyIfTracked(Enables, true, GM.Get(), DM.Get(), "OutsideDoor.Enables");
}

void OutsideDoor::DisableObjects() {
  doors::ApplyIfTracked(Disables, false, GM.Get(), DM.Get(), "OutsideDoor.Disables");
}

void OutsideDoor::JustEnableDisables() {
  SetAllActive(Enables, true, "OutsideDoor.Enables");
}

void OutsideDoor::OpenDoorProccess() {
  // Nothing sets the door's own Player and leaving the door empties it: with
  // no member to move there is no walk-through.
  GameObject* member = reports_.Need(*this, Player, "OutsideDoor.Player");
  GameObject* start = reports_.Need(*this, ObjPosition, "OutsideDoor.ObjPosition");
  // Both references are looked up before this test, so a door lacking both has each one checked in
  // the same call. Returning here leaves trigger volume, leaf and lists untouched.
  if (!member || !start) return;
  doors::SetTriggerVolume(GetGameObject(), false, *this, reports_);
  doors::BeginWalkThrough(*member, *start, GM.Get(), *this, reports_);
  doors::SetLeaf(DoorAnim, "Oopen", true, *this, reports_);
  // The delayed calls go by name, so these strings have to change together with the names given to
  // Op in Register.
  Invoke("EnableObjects", 0.2);
  Invoke("DisableObjects", 0.2);
  StartSequence(CloseDoor());
}

Sequence OutsideDoor::CloseDoor() {
  // Copied before the wait because Player can be emptied during it; read only afterwards, it could
  // leave the member without its EndWalkThrough.
  Ref<GameObject> walker = Player;  // the member this walk-through moves
  co_await Wait(2.0);
  // A member that is gone by now is skipped, yet the trigger volume and the leaf are still
  // restored.
  if (GameObject* member = walker.Get()) doors::EndWalkThrough(*member, GM.Get(), *this, reports_);
  doors::SetTriggerVolume(GetGameObject(), true, *this, reports_);
  doors::SetLeaf(DoorAnim, "Oopen", false, *this, reports_);
}

}  // namespace hearth
