#include "scripts/player/CameraStart.h"

#include "engine/hub/Engine.h"

namespace hearth {

void CameraStart::Register(TypeBuilder<CameraStart>& t) {
  t.Field("Starts", &CameraStart::Starts);
}

void CameraStart::Awake() {
  // The level the scene is built for, as the level controller reads it.
  const int level = Settings::GetInt("Level");
  if (level < 0 || level >= static_cast<int>(Starts.size())) return;
  if (const GameObject* marker = Starts[static_cast<size_t>(level)].Get())
    GetTransform().SetRotation(marker->GetTransform().GetRotation());
}

}  // namespace hearth
