#include "scripts/tasks/Checkpoint.h"

#include "engine/hub/Engine.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/CarPlayer.h"

namespace hearth {

void Checkpoint::Register(TypeBuilder<Checkpoint>& t) {
  t.Field("nextCheckpoint", &Checkpoint::nextCheckpoint)
      .Field("NoPoint", &Checkpoint::NoPoint)
      .Field("GM", &Checkpoint::GM)
      .Objective("walk")
      // With NoPoint the next one is handed to the car and shows once the player is in it.
      .OnReached([](Checkpoint& c, LevelChain& chain) {
        chain.Reach(c.nextCheckpoint, "Checkpoint.nextCheckpoint",
                    c.NoPoint ? ChainMode::ChainMode_Car : ChainMode::ChainMode_Same);
      });
}

void Checkpoint::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void Checkpoint::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  // Removed at the end of the frame; the hand-over below still runs.
  Destroy(GetGameObject());
  GameObject* next = nextCheckpoint.Get();
  if (!next) {
    // The last link of a chain may have no next one; a link whose next one is gone is a fault.
    if (nextCheckpoint.GetHandle().index != 0)
      faults_.ContentError(*this, "Checkpoint.nextCheckpoint is gone");
    return;
  }
  if (!NoPoint) {
    next->SetActive(true);
    return;
  }
  // A checkpoint switched on in this frame may be reached before its first frame starts it.
  if (!GM) Start();
  GameManager* gm = GM.Get();
  if (!gm) {
    faults_.ContentError(*this,
                         "Checkpoint: the scene has no GameManager to hand the next checkpoint to");
    return;
  }
  if (auto* car = ComponentOn<CarPlayer>(Assigned(gm->Car, "GameManager.Car"), "CarPlayer"))
    car->temp = nextCheckpoint;
}

}  // namespace hearth
