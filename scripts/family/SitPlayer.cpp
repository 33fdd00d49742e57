#include "scripts/family/SitPlayer.h"

#include "engine/core/Engine.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void SitPlayer::Register(TypeBuilder<SitPlayer>& t) {
  t.Field("GM", &SitPlayer::GM);
}

void SitPlayer::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void SitPlayer::OnTriggerStay(GameObject& other) {
  if (other.CompareTag("Player")) ShowButton(true);
}

void SitPlayer::OnTriggerExit(GameObject& other) {
  if (other.CompareTag("Player")) ShowButton(false);
}

void SitPlayer::ShowButton(bool shown) {
  // A zone switched on in this frame may report before its first frame starts it.
  if (!GM) Start();
  if (GameManager* gm = Assigned(GM, "SitPlayer.GM (the scene's GameManager)"))
    SetActiveIfAssigned(gm->CarInButton, shown, "GameManager.CarInButton");
}

}  // namespace hearth
