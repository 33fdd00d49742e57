/*
 * Turns the slider on this object and the W and S keys into the walk, back and run flags of the
 * current member's Animator. LateUpdate applies the slider first and the keys second, so on the
 * frame of a key press or release the key has the last word.
 */
#include "scripts/player/PlayerControl.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/GameManager.h"

namespace hearth {

// One flag for every PlayerControl; MoveMouse also reads it to stop turning.
bool PlayerControl::stopControls = false;

void PlayerControl::Register(TypeBuilder<PlayerControl>& t) {
  t.Field("CurrentPlayer", &PlayerControl::CurrentPlayer)
      .Op("abc", &PlayerControl::abc)
      .Op("RunFast", &PlayerControl::RunFast);
}

Animator* PlayerControl::PlayerAnimator() {
  GameObject* player = CurrentPlayer.Get();
  Animator* animator = player ? player->GetComponentInChildren<Animator>(true) : nullptr;
  if (!animator) {
    if (!reported_)
      Debug::ContentError(player ? "PlayerControl: " + player->GetPath() + " has no Animator"
                                 : std::string("PlayerControl has no CurrentPlayer"));
    reported_ = true;
    return nullptr;
  }
  // Finding an Animator rearms the report, so a later CurrentPlayer without one is reported again.
  reported_ = false;
  return animator;
}

void PlayerControl::LateUpdate() {
  if (stopControls) return;
  Animator* anim = PlayerAnimator();
  if (!anim) return;
  Scrollbar* slider = GetComponent<Scrollbar>();
  // A missing slider counts as centred. At exactly 0.5 neither branch writes a flag, so what a key
  // press set is not overwritten here on later frames.
  float v = slider ? slider->GetValue() : 0.5f;
  if (v < 0.5f) {
    anim->SetBool("walk", false);
    anim->SetBool("back", true);
    anim->SetBool("run", false);
  } else if (v > 0.5f) {
    // The forward slider walks; with Run on it walks faster rather than switching to the run state.
    if (GameManager::Run) {
      anim->SetBool("walk", true);
      anim->SetBool("back", false);
      anim->SetSpeed(1.6f);
    } else {
      // The Animator keeps its speed between frames, so the 1.6 has to be undone once Run is off.
      anim->SetSpeed(1.0f);
      anim->SetBool("walk", true);
      anim->SetBool("back", false);
    }
  }
  if (Input::GetKeyDown(Key::Key_S)) {
    anim->SetBool("walk", false);
    anim->SetBool("back", true);
    anim->SetBool("run", false);
  } else if (Input::GetKeyDown(Key::Key_W)) {
    anim->SetBool("run", GameManager::Run);
    anim->SetBool("walk", !GameManager::Run);
    anim->SetBool("back", false);
  }
  if (Input::GetKeyUp(Key::Key_S) || Input::GetKeyUp(Key::Key_W)) {
    anim->SetBool("walk", false);
    anim->SetBool("back", false);
    anim->SetBool("run", false);
  }
}

void PlayerControl::abc() {
  if (Scrollbar* slider = GetComponent<Scrollbar>()) slider->SetValue(0.5f);
}

// The slider follows the new value at the next LateUpdate, but W reads Run only on the frame it
// goes down, so a held W keeps its earlier choice.
void PlayerControl::RunFast() {
  GameManager::Run = !GameManager::Run;
}

}  // namespace hearth
