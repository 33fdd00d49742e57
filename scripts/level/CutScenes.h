// CutScenes: level 0's opening film, on the controller's References object.
// The family lies asleep while the cut-scene camera drifts towards them; after
// 18 s the screen fades, and behind the fade the daughter gets up, becomes the
// controlled member, and the tutorial pages open.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class CutScenes : public Component {
 public:
  Ref<GameManager> GM;

  static void Register(TypeBuilder<CutScenes>& t);

  void StartCutScene();

 private:
  Sequence StartingScene();
};

}  // namespace hearth
