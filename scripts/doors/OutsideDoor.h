// OutsideDoor: an exterior door of the house. It follows the interior door's
// rules with its leaf's "Oopen", shares the door manager, and has a
// walk-through of its own (OpenDoorProccess) for a button bound in the scene:
// it moves the door's own Player, applies the lists after 0.2 s and gives
// control back after 2 s.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class Animator;
class DoorManager;
class GameManager;

class OutsideDoor : public Component {
 public:
  std::vector<Ref<GameObject>> Enables;   // activated by a walk-through (and a "TCam" pass)
  std::vector<Ref<GameObject>> Disables;  // deactivated by a walk-through
  Ref<Animator> DoorAnim;                 // the leaf; bool "Oopen", true = open
  Ref<GameObject> ObjPosition;            // the walk-through's start point
  Ref<GameObject> Player;          // the member the door's own walk-through moves; emptied on leave
  Ref<GameManager> GM;             // found at scene start
  Ref<GameObject> OpenDoorButton;  // kept for the scene; nothing reads it
  Ref<DoorManager> DM;

  static void Register(TypeBuilder<OutsideDoor>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

  void EnableObjects();
  void DisableObjects();
  void JustEnableDisables();
  void OpenDoorProccess();

 private:
  Sequence CloseDoor();
  ReportOnce reports_;
};

}  // namespace hearth
