/*
 * Plays a pick-up stop as one timed sequence, started by the first player entry only. PickingKids
 * brakes the car, fades the screen after 2 s, and 1 s later frees the car, hides the son and hands
 * over to the next objective before the zone destroys itself.
 */
#include "scripts/tasks/PickKids.h"

#include "engine/hub/Engine.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/TaskZones.h"

namespace hearth {

void PickKids::Register(TypeBuilder<PickKids>& t) {
  t.Field("Next", &PickKids::Next)
      .Link()
      .Field("GM", &PickKids::GM)
      .Objective("drive")
      .OnReached([](PickKids&, LevelChain& chain) { chain.Drives(); });
}

void PickKids::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void PickKids::OnTriggerEnter(GameObject& other) {
  if (used_ || !other.CompareTag("Player")) return;
  used_ = true;
  // A zone switched on in this frame may be reached before its first frame starts it.
  if (!GM) Start();
  StartSequence(PickingKids());
}

// The car is held and the dashboard hidden for 3 s in all.
Sequence PickKids::PickingKids() {
  // Only the triggers go off here; the object has to stay until the sequence reaches its end.
  SwitchOffTriggers(GetGameObject());
  if (GameManager* gm = Assigned(GM, "PickKids.GM")) {
    SetDragOf(Assigned(gm->Car, "GameManager.Car"), 5.0f, "the car");
    if (Canvas* dash = Assigned(gm->DriveCanvas, "GameManager.DriveCanvas")) dash->SetEnabled(false);
  }
  co_await Wait(2.0f);
  if (GameManager* gm = Assigned(GM, "PickKids.GM")) gm->ImageFade();
  co_await Wait(1.0f);
  // Fetched again after each wait, since the manager may have gone in the meantime.
  if (GameManager* gm = Assigned(GM, "PickKids.GM")) {
    SetDragOf(Assigned(gm->Car, "GameManager.Car"), 0.05f, "the car");
    if (Canvas* dash = Assigned(gm->DriveCanvas, "GameManager.DriveCanvas")) dash->SetEnabled(true);
    SetActiveIfAssigned(gm->Son, false, "GameManager.Son");
  }
  // Outside the manager test, so the next objective lights up even without a GameManager.
  SetActiveIfAssigned(Next, true, "PickKids.Next");
  Engine::Get().Destroy(GetGameObject());
}

}  // namespace hearth
