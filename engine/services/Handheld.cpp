/*
 * Buzzes through the front end's vibrate hook for a fixed time, unless the stored setting is 0 or
 * no hook is set.
 */
#include "engine/services/Handheld.h"

#include "engine/core/Engine.h"

namespace hearth {

bool Handheld::IsVibrationOn() {
  return Engine::Get().GetSettings().GetInt(kSetting, 1) != 0;
}

void Handheld::SetVibrationOn(bool on) {
  Engine::Get().GetSettings().SetInt(kSetting, on ? 1 : 0);
}

void Handheld::Vibrate() {
  Engine& engine = Engine::Get();
  if (!IsVibrationOn()) return;
  if (const auto& vibrate = engine.GetHooks().vibrate) vibrate(kBuzzMilliseconds);
}

}  // namespace hearth
