#include "scripts/tasks/LevelFinisher.h"

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void LevelFinisher::Register(TypeBuilder<LevelFinisher>& t) {
  t.Field("WinDelay", &LevelFinisher::WinDelay)
      .Wait()
      .Field("GM", &LevelFinisher::GM)
      .Field("CarFinish", &LevelFinisher::CarFinish)
      .Objective("finish")
      .OnReached([](LevelFinisher& c, LevelChain& chain) {
        if (c.CarFinish) chain.Drives();
        chain.Wins("LevelFinisher");
      });
}

void LevelFinisher::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void LevelFinisher::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  // A zone switched on in this frame may be reached before its first frame starts it.
  if (!GM) Start();
  GameManager* gm = Assigned(GM, "LevelFinisher.GM (the scene's GameManager)");
  if (!gm) return;
  if (CarFinish) {
    // At drag 6 the car comes to rest within about two seconds.
    if (auto* body = ComponentOn<Rigidbody>(Assigned(gm->Car, "GameManager.Car"), "Rigidbody"))
      body->SetDrag(6.0f);
    if (Canvas* dashboard = Assigned(gm->DriveCanvas, "GameManager.DriveCanvas"))
      dashboard->SetEnabled(false);
  }
  gm->GuiOff();
  // A second entry before the delay is over starts a second copy; the first
  // to end removes the zone, and the other ends with it.
  StartSequence(WinLevel());
}

Sequence LevelFinisher::WinLevel() {
  co_await Wait(WinDelay);
  if (GameManager* gm = Assigned(GM, "LevelFinisher.GM (the scene's GameManager)"))
    gm->LevelComplete();
  Destroy(GetGameObject());
}

}  // namespace hearth
