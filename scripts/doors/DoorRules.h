// What the interior and exterior doors do alike: the trigger rules that make a
// door the door manager's current door, the close sequences, the minimap test
// of the door lists, and the two ends of a walk-through. InsideDoor and
// OutsideDoor differ only in their leaf's parameter ("Iopen", "Oopen"), the
// "Enable" log line and the exterior door's own walk-through.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class Animator;
class BoxCollider;
class DoorManager;
class GameManager;

namespace doors {

// The box-shaped trigger volume on the door's own object (a solid box on the
// same object is not it); nullptr when there is none.
BoxCollider* TriggerVolume(GameObject& door);
// Switches the door's trigger volume; a door object without one is reported.
void SetTriggerVolume(GameObject& door, bool on, const Component& self, ReportOnce& reports);

// The object the level controller's minimap tracks; nullptr without one.
GameObject* MinimapTarget(GameManager* gm);
// Applies a door list when the minimap tracks the member the manager holds:
// the lists belong to the walk of the controlled member, not to a car ride.
void ApplyIfTracked(const std::vector<Ref<GameObject>>& list, bool active, GameManager* gm,
                    DoorManager* dm, std::string_view what);

// Stay of a "Player" object: the door becomes the manager's current door and
// the door-open button shows.
void ReportStay(DoorManager& dm, GameObject& door, const Ref<Animator>& leaf,
                const Ref<GameObject>& start, GameObject& other, const Component& self,
                ReportOnce& reports);
// Leave of a "Player" object: the door's own Player emptied, the button
// hidden, the manager's leaf and start point emptied (its door object stays).
void ReportLeave(DoorManager& dm, Ref<GameObject>& ownPlayer, const Component& self,
                 ReportOnce& reports);

// Entry of another object: a non-player member ("OtherPlayers") opens the
// door and starts OtherCloseDoor; a "TCam" object opens it, activates every
// object of `enables` and starts TClose. Both sequences run on `door`.
void ReportEnter(Component& door, GameObject& other, const Ref<Animator>& leaf, const char* param,
                 const std::vector<Ref<GameObject>>& enables, std::string_view enablesName,
                 ReportOnce& reports);

// Sets the leaf's bool `param`; an empty leaf is reported once.
void SetLeaf(const Ref<Animator>& leaf, const char* param, bool open, const Component& self,
             ReportOnce& reports);

// After a non-player member's entry: 4 s, the trigger volume back on, the leaf closed.
Sequence OtherCloseDoor(GameObject& door, Ref<Animator> leaf, const char* param,
                        const Component& self, ReportOnce& reports);
// After a "TCam" object's entry: 2 s, open again, 1 s, closed.
Sequence TClose(Ref<Animator> leaf, const char* param, const Component& self, ReportOnce& reports);

// The walk-through's start: the member is placed on `start` and walks on its
// own walk animation (root motion on, "walk" true), out of the player's
// controls, with the camera's turning stopped.
void BeginWalkThrough(GameObject& member, GameObject& start, GameManager* gm, const Component& self,
                      ReportOnce& reports);
// Its end: the member stands ("Idle", root motion off, "walk" false) with its
// controls and the camera's turning back.
void EndWalkThrough(GameObject& member, GameManager* gm, const Component& self,
                    ReportOnce& reports);

}  // namespace doors
}  // namespace hearth
