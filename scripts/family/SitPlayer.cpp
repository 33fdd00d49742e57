#include "scripts/family/SitPlayer.h"

#include "engine/hub/Engine.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/CarPlayer.h"

namespace hearth {

void SitPlayer::Register(TypeBuilder<SitPlayer>& t) {
  t.Field("GM", &SitPlayer::GM)
      .Objective("task")
      // The get-in zone goes with the car, which the level setup parks; getting
      // in shows the drive's first marker and what the chain handed to the car.
      .OnReached([](SitPlayer&, LevelChain& chain) {
        chain.NoWalk();
        chain.GetsIn();
        if (const CarPlayer* car = Engine::Get().FindComponent<CarPlayer>(true))
          car->ChainGetIn(chain);
      });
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
