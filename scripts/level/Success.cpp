#include "scripts/level/Success.h"

#include "engine/hub/Engine.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void Success::Register(TypeBuilder<Success>& t) {
  t.Field("GM", &Success::GM).Field("Target", &Success::Target).PerLevel();
}

GameObject* Success::LevelTarget() {
  GameManager* gm = Assigned(GM, "Success.GM");
  return gm ? ObjectAt(Target, gm->Level, "Success.Target") : nullptr;
}

void Success::Start() {
  GameObject* target = LevelTarget();
  if (!target) return;
  int level = GM->Level;
  // The outdoor levels look from further back and higher up.
  bool far = level == 2 || level == 4 || level == 6 || level == 9 || level == 11 || level == 13 ||
             level == 17 || level == 18;
  glm::vec3 offset = far ? glm::vec3(0, 2, 8) : glm::vec3(0, 1, 3);
  GetTransform().SetPosition(target->GetTransform().GetPosition() + offset);
}

void Success::Update() {
  GameObject* target = LevelTarget();
  if (!target) return;
  glm::vec3 centre = target->GetTransform().GetPosition();
  GetTransform().LookAt(centre);
  // Game time: the turning stops while the game is paused.
  GetTransform().RotateAround(centre, {0, 1, 0}, 20.0f * Time::GetDeltaTime());
}

}  // namespace hearth
