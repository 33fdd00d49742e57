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
  // Per level, optional: where the view starts, placed by the level's
  // content where the room leaves no clear view from the usual offset. A
  // missing or empty entry starts it at the target plus StartOffset.
  std::vector<Ref<GameObject>> From;

  static void Register(TypeBuilder<Success>& t);
  // Where the view starts from its level's target: further back and higher up outdoors.
  static glm::vec3 StartOffset(int level);
  // Where the view of `level` starts: `from`'s place when content gives one,
  // else the target's plus StartOffset.
  static glm::vec3 StartPlace(int level, const GameObject& target, const GameObject* from);
  // The start given for `level`, or nullptr (none, or an empty entry).
  const GameObject* LevelFrom(int level) const;
  // Degrees a second the view turns round its target (game time).
  static constexpr float kTurnSpeed = 20.0f;
  void Start() override;
  void Update() override;

 private:
  GameObject* LevelTarget();
};

}  // namespace hearth
