/*
 * Feeds an interior door's trigger contacts to the shared rules in doors::, together with this
 * door's leaf, lists and references. Entry is passed on for whatever object arrives; stay and exit
 * are passed on only for objects tagged "Player", and only when DM is assigned. EnableObjects and
 * DisableObjects hand their lists to the same shared code along with GM and DM.
 */
#include "scripts/doors/InsideDoor.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "scripts/doors/DoorManager.h"
#include "scripts/doors/DoorRules.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void InsideDoor::Register(TypeBuilder<InsideDoor>& t) {
  t.Field("Enables", &InsideDoor::Enables)
      .Field("Disables", &InsideDoor::Disables)
      .Field("DoorAnim", &InsideDoor::DoorAnim)
      .Needed()
      .Field("ObjPosition", &InsideDoor::ObjPosition)
      .Needed()
      .Field("Player", &InsideDoor::Player)
      .Field("GM", &InsideDoor::GM)
      .Field("DM", &InsideDoor::DM)
      .Op("EnableObjects", &InsideDoor::EnableObjects)
      .Op("DisableObjects", &InsideDoor::DisableObjects)
      .Op("JustEnableDisables", &InsideDoor::JustEnableDisables);
}

void InsideDoor::Start() {
  // Overwrites whatever the scene stored in GM, so an assignment made there does not survive
  // Start.
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>());
}

void InsideDoor::OnTriggerEnter(GameObject& other) {
  // OtherCloseDoor and TClose run on this door.
  doors::ReportEnter(*this, other, DoorAnim, "Iopen", Enables, "InsideDoor.Enables", reports_);
}

void InsideDoor::OnTriggerStay(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (DoorManager* dm = reports_.Need(*this, DM, "InsideDoor.DM"))
    doors::ReportStay(*dm, GetGameObject(), DoorAnim, ObjPosition, other, *this, reports_);
}

void InsideDoor::OnTriggerExit(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  // Without a door manager ReportLeave is not reached, so this exit does not empty Player.
  if (DoorManager* dm = reports_.Need(*this, DM, "InsideDoor.DM"))
    doors::ReportLeave(*dm, Player, *this, reports_);
}

void InsideDoor::EnableObjects() {
  Debug::Log("Enable");
  doors::ApplyIfTracked(Enables, true, GM.Get(), DM.Get(), "InsideDoor.Enables");
}

void InsideDoor::DisableObjects() {
  doors::ApplyIfTracked(Disables, false, GM.Get(), DM.Get(), "InsideDoor.Disables");
}

void InsideDoor::JustEnableDisables() {
  // Switches on Enables alone, without passing GM or DM as EnableObjects does; Disables is left as
  // it is.
  SetAllActive(Enables, true, "InsideDoor.Enables");
}

}  // namespace hearth
