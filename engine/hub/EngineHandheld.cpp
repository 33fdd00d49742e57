// The hub's side of Handheld (engine/services/Handheld.h): the player's
// "Vibration" setting and the front end's buzz.
//
// May use: engine/core, engine/services, engine/settings.
#include "engine/hub/Engine.h"
#include "engine/services/Handheld.h"

namespace hearth {

bool Handheld::IsVibrationOn() {
  return Engine::Get().GetSettings().GetInt(kSetting, 1) != 0;
}

void Handheld::SetVibrationOn(bool on) {
  Engine::Get().GetSettings().SetInt(kSetting, on ? 1 : 0);
}

bool Handheld::CanVibrate() {
  return static_cast<bool>(Engine::Get().GetHooks().vibrate);
}

void Handheld::Vibrate() {
  Engine& engine = Engine::Get();
  if (!IsVibrationOn()) return;
  if (const auto& vibrate = engine.GetHooks().vibrate) vibrate(kBuzzMilliseconds);
}

}  // namespace hearth
