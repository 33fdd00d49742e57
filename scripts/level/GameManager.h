// GameManager: the level controller of the gameplay scene, the hub every
// gameplay script reaches through its field GM. This part holds what the
// player character and the walkers read: the current level, the four family
// members and the running toggle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager : public Component {
 public:
  int Level = 0;
  Ref<GameObject> Father;
  Ref<GameObject> Mother;
  Ref<GameObject> Son;
  Ref<GameObject> Daughter;

  // The controlled member's running toggle, shared by every controller; reset
  // at every start of the gameplay scene and flipped by PlayerControl.RunFast.
  static bool Run;

  static void Register(TypeBuilder<GameManager>& t);
};

}  // namespace hearth
