// CutSceneCamera: the camera of the opening film. It starts on its level's
// initial point and every frame closes in (forward and down, 1 unit a second
// each) while looking at its level's target.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class CutSceneCamera : public Component {
 public:
  std::vector<Ref<GameObject>> InitialPoint;  // per level
  std::vector<Ref<GameObject>> Targets;       // per level
  Ref<GameManager> GM;                        // found at start (any content value is replaced)

  static void Register(TypeBuilder<CutSceneCamera>& t);
  void Start() override;
  void Update() override;

 private:
  bool reported_ = false;  // a missing target is reported once, not every frame
};

}  // namespace hearth
