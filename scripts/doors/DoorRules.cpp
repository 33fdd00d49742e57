/*
 * Door behaviour as free functions that keep no state: the current door lives in the DoorManager,
 * and fault reports go to the caller's ReportOnce. ReportStay fills the manager's current door and
 * ReportLeave empties its leaf and start point. ReportEnter opens the leaf for other objects and
 * leaves the closing to a timed sequence. BeginWalkThrough and EndWalkThrough are a pair: the
 * second gives back the movement and camera turning the first took away.
 */
#include "scripts/doors/DoorRules.h"

#include "engine/animation/Animation.h"
#include "engine/physics/Physics.h"
#include "engine/services/Minimap.h"
#include "scripts/doors/DoorManager.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/MovementTrio.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/RPGCamera.h"

namespace hearth::doors {

namespace {

// The heading speed the walk-through gives back to the main camera.
constexpr float kCameraTurning = 120.0f;

// A null manager gives nullptr without a report here; a camera that lacks an RPGCamera is reported
// by its path.
RPGCamera* MainOrbitCamera(GameManager* gm, const Component& self, ReportOnce& reports) {
  GameObject* camera = gm ? reports.Need(self, gm->MainCamera, "GameManager.MainCamera") : nullptr;
  if (!camera) return nullptr;
  if (auto* orbit = camera->GetComponent<RPGCamera>()) return orbit;
  reports.ContentError(self, camera->GetPath() + " has no RPGCamera");
  return nullptr;
}

Animator* MemberAnimator(GameObject& member, const Component& self, ReportOnce& reports) {
  if (auto* a = member.GetComponentInChildren<Animator>(true)) return a;
  reports.ContentError(self, member.GetPath() + " has no Animator");
  return nullptr;
}

}  // namespace

// With several trigger boxes the first one found counts, so SetTriggerVolume switches that one
// alone.
BoxCollider* TriggerVolume(GameObject& door) {
  for (BoxCollider* box : door.GetComponents<BoxCollider>())
    if (box->isTrigger) return box;
  return nullptr;
}

void SetTriggerVolume(GameObject& door, bool on, const Component& self, ReportOnce& reports) {
  if (BoxCollider* box = TriggerVolume(door))
    box->SetEnabled(on);
  else
    reports.ContentError(self, door.GetPath() + " has no box-shaped trigger volume");
}

GameObject* MinimapTarget(GameManager* gm) {
  GameObject* map = gm ? gm->Map.Get() : nullptr;
  Minimap* minimap = map ? map->GetComponent<Minimap>() : nullptr;
  return minimap ? minimap->GetTarget() : nullptr;
}

void ApplyIfTracked(const std::vector<Ref<GameObject>>& list, bool active, GameManager* gm,
                    DoorManager* dm, std::string_view what) {
  GameObject* tracked = MinimapTarget(gm);
  // The null test on the target matters: without it, a missing minimap target would equal an empty
  // Player and the list would be applied.
  if (!tracked || !dm || tracked != dm->Player.Get()) return;
  SetAllActive(list, active, what);
}

void ReportStay(DoorManager& dm, GameObject& door, const Ref<Animator>& leaf,
                const Ref<GameObject>& start, GameObject& other, const Component& self,
                ReportOnce& reports) {
  // A member seated by the door (the movement trio off, as at the dinner
  // table) is not offered it: the button would open a door she cannot walk to.
  if (const PlayerMove* move = other.GetComponent<PlayerMove>(); move && !move->IsEnabled()) {
    // Uses Get, not Need, so a missing button goes unreported here. The return leaves the
    // manager's Player and current door as they were.
    if (GameObject* button = dm.outsideDoorOpenButton.Get()) button->SetActive(false);
    return;
  }
  dm.Player = Ref<GameObject>(&other);
  if (GameObject* button =
          reports.Need(self, dm.outsideDoorOpenButton, "DoorManager.outsideDoorOpenButton"))
    button->SetActive(true);
  dm.DoorAnim = leaf;
  dm.DoorOpenPosition = start;
  dm.DoorCollider = Ref<GameObject>(&door);
}

void ReportLeave(DoorManager& dm, Ref<GameObject>& ownPlayer, const Component& self,
                 ReportOnce& reports) {
  // A reference to the calling door's own field; the manager's Player is left alone.
  ownPlayer = {};
  if (GameObject* button =
          reports.Need(self, dm.outsideDoorOpenButton, "DoorManager.outsideDoorOpenButton"))
    button->SetActive(false);
  dm.DoorAnim = {};
  dm.DoorOpenPosition = {};
}

void ReportEnter(Component& door, GameObject& other, const Ref<Animator>& leaf, const char* param,
                 const std::vector<Ref<GameObject>>& enables, std::string_view enablesName,
                 ReportOnce& reports) {
  const Component& self = door;
  // Two tests one after the other on the same object; "Player" acts only
  // through stay and leave.
  if (other.CompareTag("OtherPlayers")) {
    SetLeaf(leaf, param, true, self, reports);
    door.StartSequence(OtherCloseDoor(door.GetGameObject(), leaf, param, self, reports));
  }
  if (other.CompareTag("TCam")) {
    SetLeaf(leaf, param, true, self, reports);
    // Applied without the minimap test that ApplyIfTracked makes.
    SetAllActive(enables, true, enablesName);
    door.StartSequence(TClose(leaf, param, self, reports));
  }
}

void SetLeaf(const Ref<Animator>& leaf, const char* param, bool open, const Component& self,
             ReportOnce& reports) {
  if (Animator* a = reports.Need(self, leaf, "the door's DoorAnim")) a->SetBool(param, open);
}

// The leaf reference is copied into the sequence, but door, param, self and reports are used after
// the wait and must outlive it.
Sequence OtherCloseDoor(GameObject& door, Ref<Animator> leaf, const char* param,
                        const Component& self, ReportOnce& reports) {
  co_await Wait(4.0);
  SetTriggerVolume(door, true, self, reports);
  SetLeaf(leaf, param, false, self, reports);
}

Sequence TClose(Ref<Animator> leaf, const char* param, const Component& self, ReportOnce& reports) {
  co_await Wait(2.0);
  // Opens again because another sequence may have closed the leaf meanwhile. If an "OtherPlayers"
  // member entered 3 s before the "TCam" object, its close falls 1 s into this sequence; the leaf
  // reopens at 2 s and closes at 3 s.
  SetLeaf(leaf, param, true, self, reports);
  co_await Wait(1.0);
  SetLeaf(leaf, param, false, self, reports);
}

// A member without an Animator is reported but still placed and taken out of the player's control.
// EndWalkThrough has to follow, or the movement trio stays off and the camera's xSpeed stays 0.
void BeginWalkThrough(GameObject& member, GameObject& start, GameManager* gm, const Component& self,
                      ReportOnce& reports) {
  if (Animator* a = MemberAnimator(member, self, reports)) {
    a->SetApplyRootMotion(true);
    a->SetBool("walk", true);
  }
  SetMovementTrio(member, false);
  // Position and rotation both come from the start point, so its facing sets the way the member
  // faces as the walk begins.
  member.GetTransform().SetPosition(start.GetTransform().GetPosition());
  member.GetTransform().SetRotation(start.GetTransform().GetRotation());
  if (RPGCamera* orbit = MainOrbitCamera(gm, self, reports)) orbit->xSpeed = 0.0f;
}

void EndWalkThrough(GameObject& member, GameManager* gm, const Component& self,
                    ReportOnce& reports) {
  if (Animator* a = MemberAnimator(member, self, reports)) {
    a->Play("Idle");
    a->SetApplyRootMotion(false);
    a->SetBool("walk", false);
  }
  SetMovementTrio(member, true);
  // Sets the fixed 120, not the value found at the start, so any other xSpeed the camera had
  // before the walk is replaced.
  if (RPGCamera* orbit = MainOrbitCamera(gm, self, reports)) orbit->xSpeed = kCameraTurning;
}

}  // namespace hearth::doors
