// DoorManager: the scene's one door manager. The door the controlled member
// last stood in (InsideDoor or OutsideDoor) is its current door; the door-open
// button runs the walk-through: controls away, the member placed at the
// door's start point walking on its own walk animation, the door open and its
// lists applied, and 1.5 s later control back and the door closed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class Animator;
class GameManager;

class DoorManager : public Component {
 public:
  Ref<GameObject> InsideDoorOpenButton;   // kept for the scene; nothing reads it
  Ref<GameObject> outsideDoorOpenButton;  // the door-open button of every door
  Ref<GameObject> Player;                 // the member that last stood in a door; never cleared
  Ref<GameManager> GM;                    // scene-assigned: Joystick, MainCamera, Map
  Ref<GameObject> DoorOpenPosition;       // the current door's start point; emptied on leave
  Ref<Animator> DoorAnim;                 // the current door's leaf; emptied on leave
  Ref<GameObject> DoorCollider;           // the current door's own object; never cleared

  static void Register(TypeBuilder<DoorManager>& t);

  // Bound to the door-open button.
  void OpenDoorProccess();
  // The end of the walk-through, 1.5 s after it began.
  void CloseDoor();

 private:
  // The door, leaf and member of the walk-through under way: CloseDoor closes
  // the door it opened, even if the member has stood in another door since.
  Ref<GameObject> walkDoor_;
  Ref<Animator> walkLeaf_;
  Ref<GameObject> walkPlayer_;
  ReportOnce reports_;
};

}  // namespace hearth
