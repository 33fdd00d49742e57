// Success: the level-complete view, turning around the level's target.
#pragma once

#include <glm/vec3.hpp>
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
  // Where the view starts from its level's target: further back and higher up outdoors.
  static glm::vec3 StartOffset(int level);
  // Degrees a second the view turns round its target (game time).
  static constexpr float kTurnSpeed = 20.0f;
  void Start() override;
  void Update() override;

 private:
  GameObject* LevelTarget();
};

}  // namespace hearth
