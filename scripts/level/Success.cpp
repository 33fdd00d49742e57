/*
 * Places the view once in Start, then on each Update aims it at the level's target and carries it
 * along a circle around the vertical axis through that target. Both look the target up through
 * GM's level and do nothing without one. While the target stands still, the start place alone sets
 * the circle's radius and height.
 */
#include "scripts/level/Success.h"

#include "engine/hub/Engine.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void Success::Register(TypeBuilder<Success>& t) {
  t.Field("GM", &Success::GM)
      .Field("Target", &Success::Target)
      .PerLevel()
      .Field("From", &Success::From);
}

GameObject* Success::LevelTarget() {
  GameManager* gm = Assigned(GM, "Success.GM");
  return gm ? ObjectAt(Target, gm->Level, "Success.Target") : nullptr;
}

void Success::Start() {
  // A target is returned only when GM is assigned, so GM->Level can be read below.
  GameObject* target = LevelTarget();
  if (!target) return;
  GetTransform().SetPosition(StartPlace(GM->Level, *target, LevelFrom(GM->Level)));
}

const GameObject* Success::LevelFrom(int level) const {
  if (level < 0 || level >= static_cast<int>(From.size())) return nullptr;
  return From[static_cast<size_t>(level)].Get();
}

// The offset follows the world axes: without a From entry, level 2 with its target at (5, 0, 5)
// starts at (5, 2, 13).
glm::vec3 Success::StartPlace(int level, const GameObject& target, const GameObject* from) {
  if (from) return from->GetTransform().GetPosition();
  return target.GetTransform().GetPosition() + StartOffset(level);
}

glm::vec3 Success::StartOffset(int level) {
  // The outdoor levels look from further back and higher up.
  bool far = level == 2 || level == 4 || level == 6 || level == 9 || level == 11 || level == 13 ||
             level == 17 || level == 18;
  return far ? glm::vec3(0, 2, 8) : glm::vec3(0, 1, 3);
}

void Success::Update() {
  GameObject* target = LevelTarget();
  if (!target) return;
  glm::vec3 centre = target->GetTransform().GetPosition();
  GetTransform().LookAt(centre);
  // Game time: the turning stops while the game is paused.
  GetTransform().RotateAround(centre, {0, 1, 0}, kTurnSpeed * Time::GetDeltaTime());
}

}  // namespace hearth
