/*
 * Turns CurrentPlayer about its own upright axis, the side of 0.5 on which this object's Scrollbar
 * stands choosing the direction. abc puts the slider back on 0.5, which stops the turning.
 */
#include "scripts/player/PlayerRotate.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/Widgets.h"

namespace hearth {

void PlayerRotate::Register(TypeBuilder<PlayerRotate>& t) {
  t.Field("CurrentPlayer", &PlayerRotate::CurrentPlayer).Op("abc", &PlayerRotate::abc);
}

void PlayerRotate::Update() {
  Scrollbar* slider = GetComponent<Scrollbar>();
  if (!slider) return;
  float v = slider->GetValue();
  if (v == 0.5f) return;
  GameObject* player = CurrentPlayer.Get();
  if (!player) {
    if (!reported_) Debug::ContentError("PlayerRotate has no CurrentPlayer to turn");
    reported_ = true;
    return;
  }
  // The distance from centre has no effect: in a 0.02 s frame 0.3 gives -1 degree and 0.51 gives
  // +1.
  float turn = (v < 0.5f ? -50.0f : 50.0f) * Time::GetDeltaTime();
  player->GetTransform().Rotate({0.0f, turn, 0.0f}, Space::Space_Self);
}

void PlayerRotate::abc() {
  if (Scrollbar* slider = GetComponent<Scrollbar>()) slider->SetValue(0.5f);
}

}  // namespace hearth
