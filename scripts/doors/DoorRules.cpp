#include "scripts/doors/DoorRules.h"

#include "engine/animation/Animation.h"
#include "engine/physics/Physics.h"
#include "engine/services/Minimap.h"
#include "scripts/doors/DoorManager.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/MovementTrio.h"
#include "scripts/player/RPGCamera.h"

namespace hearth::doors {

namespace {

// The heading speed the walk-through gives back to the main camera.
constexpr float kCameraTurning = 120.0f;

RPGCamera* MainOrbitCamera(GameManager* gm, OnceReports& reports) {
  GameObject* camera = gm ? reports.Need(gm->MainCamera, "GameManager.MainCamera") : nullptr;
  if (!camera) return nullptr;
  if (auto* orbit = camera->GetComponent<RPGCamera>()) return orbit;
  reports.Report(camera->GetPath() + " has no RPGCamera");
  return nullptr;
}

Animator* MemberAnimator(GameObject& member, OnceReports& reports) {
  if (auto* a = member.GetComponentInChildren<Animator>(true)) return a;
  reports.Report(member.GetPath() + " has no Animator");
  return nullptr;
}

}  // namespace

BoxCollider* TriggerVolume(GameObject& door) {
  for (BoxCollider* box : door.GetComponents<BoxCollider>())
    if (box->isTrigger) return box;
  return nullptr;
}

void SetTriggerVolume(GameObject& door, bool on, OnceReports& reports) {
  if (BoxCollider* box = TriggerVolume(door))
    box->SetEnabled(on);
  else
    reports.Report(door.GetPath() + " has no box-shaped trigger volume");
}

GameObject* MinimapTarget(GameManager* gm) {
  GameObject* map = gm ? gm->Map.Get() : nullptr;
  Minimap* minimap = map ? map->GetComponent<Minimap>() : nullptr;
  return minimap ? minimap->GetTarget() : nullptr;
}

void ApplyIfTracked(const std::vector<Ref<GameObject>>& list, bool active, GameManager* gm,
                    DoorManager* dm, std::string_view what) {
  GameObject* tracked = MinimapTarget(gm);
  if (!tracked || !dm || tracked != dm->Player.Get()) return;
  SetAllActive(list, active, what);
}

void ReportStay(DoorManager& dm, GameObject& door, const Ref<Animator>& leaf,
                const Ref<GameObject>& start, GameObject& other, OnceReports& reports) {
  dm.Player = Ref<GameObject>(&other);
  if (GameObject* button =
          reports.Need(dm.outsideDoorOpenButton, "DoorManager.outsideDoorOpenButton"))
    button->SetActive(true);
  dm.DoorAnim = leaf;
  dm.DoorOpenPosition = start;
  dm.DoorCollider = Ref<GameObject>(&door);
}

void ReportLeave(DoorManager& dm, Ref<GameObject>& ownPlayer, OnceReports& reports) {
  ownPlayer = {};
  if (GameObject* button =
          reports.Need(dm.outsideDoorOpenButton, "DoorManager.outsideDoorOpenButton"))
    button->SetActive(false);
  dm.DoorAnim = {};
  dm.DoorOpenPosition = {};
}

void ReportEnter(Component& door, GameObject& other, const Ref<Animator>& leaf, const char* param,
                 const std::vector<Ref<GameObject>>& enables, std::string_view enablesName,
                 OnceReports& reports) {
  // Two tests one after the other on the same object; "Player" acts only
  // through stay and leave.
  if (other.CompareTag("OtherPlayers")) {
    SetLeaf(leaf, param, true, reports);
    door.StartSequence(OtherCloseDoor(door.GetGameObject(), leaf, param, reports));
  }
  if (other.CompareTag("TCam")) {
    SetLeaf(leaf, param, true, reports);
    SetAllActive(enables, true, enablesName);
    door.StartSequence(TClose(leaf, param, reports));
  }
}

void SetLeaf(const Ref<Animator>& leaf, const char* param, bool open, OnceReports& reports) {
  if (Animator* a = reports.Need(leaf, "the door's DoorAnim")) a->SetBool(param, open);
}

Sequence OtherCloseDoor(GameObject& door, Ref<Animator> leaf, const char* param,
                        OnceReports& reports) {
  co_await Wait(4.0);
  SetTriggerVolume(door, true, reports);
  SetLeaf(leaf, param, false, reports);
}

Sequence TClose(Ref<Animator> leaf, const char* param, OnceReports& reports) {
  co_await Wait(2.0);
  SetLeaf(leaf, param, true, reports);
  co_await Wait(1.0);
  SetLeaf(leaf, param, false, reports);
}

void BeginWalkThrough(GameObject& member, GameObject& start, GameManager* gm,
                      OnceReports& reports) {
  if (Animator* a = MemberAnimator(member, reports)) {
    a->SetApplyRootMotion(true);
    a->SetBool("walk", true);
  }
  SetMovementTrio(member, false);
  member.GetTransform().SetPosition(start.GetTransform().GetPosition());
  member.GetTransform().SetRotation(start.GetTransform().GetRotation());
  if (RPGCamera* orbit = MainOrbitCamera(gm, reports)) orbit->xSpeed = 0.0f;
}

void EndWalkThrough(GameObject& member, GameManager* gm, OnceReports& reports) {
  if (Animator* a = MemberAnimator(member, reports)) {
    a->Play("Idle");
    a->SetApplyRootMotion(false);
    a->SetBool("walk", false);
  }
  SetMovementTrio(member, true);
  if (RPGCamera* orbit = MainOrbitCamera(gm, reports)) orbit->xSpeed = kCameraTurning;
}

}  // namespace hearth::doors
