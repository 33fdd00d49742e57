// InsideDoor: an interior door, on the door's trigger object. The controlled
// member standing inside makes it the door manager's current door; a
// non-player member opens it on entry (closed 4 s later), and so does an
// object tagged "TCam" (which also switches the door's Enables on).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class Animator;
class DoorManager;
class GameManager;

class InsideDoor : public Component {
 public:
  std::vector<Ref<GameObject>> Enables;   // activated by a walk-through (and a "TCam" pass)
  std::vector<Ref<GameObject>> Disables;  // deactivated by a walk-through
  Ref<Animator> DoorAnim;                 // the leaf; bool "Iopen", true = open
  Ref<GameObject> ObjPosition;            // the walk-through's start point
  Ref<GameObject> Player;                 // emptied when the member leaves; nothing else reads it
  Ref<GameManager> GM;                    // found at scene start
  Ref<DoorManager> DM;

  static void Register(TypeBuilder<InsideDoor>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

  void EnableObjects();
  void DisableObjects();
  void JustEnableDisables();

 private:
  ReportOnce reports_;
};

}  // namespace hearth
