// Success: the level-complete view, turning around the level's target.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class Success : public Component {
 public:
  Ref<GameManager> GM;
  std::vector<Ref<GameObject>> Target;  // per level: what the view turns around

  static void Register(TypeBuilder<Success>& t);
  void Start() override;
  void Update() override;

 private:
  GameObject* LevelTarget();
};

}  // namespace hearth
