/*
 * Runs a one-shot timed scene when the player's car enters a trigger zone. OnTriggerEnter lets the
 * first entry through and starts ChangingCarDesign, which brakes the car, swaps cameras, shows the
 * new parts, calls Repaint and hands over to the level controller. The steps are spaced by waits,
 * and the references are read afresh after each one instead of being held across it.
 */
#include "scripts/tasks/CarDesign.h"

#include "engine/hub/Engine.h"
#include "engine/render/Render.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/TaskZones.h"

namespace hearth {

void CarDesign::Register(TypeBuilder<CarDesign>& t) {
  t.Field("Car", &CarDesign::Car)
      .Needed("Rigidbody")
      .Field("CarBody", &CarDesign::CarBody)
      .Needed("MeshRenderer")
      .Field("CarMergedParts", &CarDesign::CarMergedParts)
      .Needed()
      .Field("Tire", &CarDesign::Tire)
      .Needed()
      .Field("GM", &CarDesign::GM)
      .Field("Particles", &CarDesign::Particles)
      .Field("NewMat", &CarDesign::NewMat)
      .Objective("garage")
      .OnReached([](CarDesign&, LevelChain& chain) {
        chain.Drives();
        chain.Wins("the car's restyle (CarDesign)");
      });
}

void CarDesign::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void CarDesign::OnTriggerEnter(GameObject& other) {
  if (used_ || !other.CompareTag("Player")) return;
  // Set before the sequence starts and not cleared here, so a second entry cannot run the restyle
  // twice.
  used_ = true;
  // A zone switched on in this frame may be reached before its first frame starts it.
  if (!GM) Start();
  StartSequence(ChangingCarDesign());
}

// The zone stays; only its trigger volume is off from the first entry on.
Sequence CarDesign::ChangingCarDesign() {
  for (size_t i = 0; i < Particles.size(); ++i)
    SetActiveIfAssigned(Particles[i], false, "CarDesign.Particles[" + std::to_string(i) + "]");
  SwitchOffTriggers(GetGameObject());
  // The raised drag slows the car instead of stopping it dead; this sequence does not lower it
  // again.
  SetDragOf(Assigned(Car, "CarDesign.Car"), 5.0f, "CarDesign.Car");
  if (GameManager* gm = Assigned(GM, "CarDesign.GM")) {
    gm->GuiOff();
    if (Canvas* dash = Assigned(gm->DriveCanvas, "GameManager.DriveCanvas")) dash->SetEnabled(false);
  }
  // The waits add up: parts at 1 + 1.5 = 2.5 s, paint at 4 s, completion at 6 s. Lengthening one
  // delays every step after it.
  co_await Wait(1.0f);
  if (GameManager* gm = Assigned(GM, "CarDesign.GM")) {
    SetActiveIfAssigned(gm->CarCamera, false, "GameManager.CarCamera");
    SetActiveIfAssigned(gm->SuccessFailCam, true, "GameManager.SuccessFailCam");
  }
  co_await Wait(1.5f);
  SetActiveIfAssigned(CarMergedParts, true, "CarDesign.CarMergedParts");
  SetActiveIfAssigned(Tire, true, "CarDesign.Tire");
  co_await Wait(1.5f);
  Repaint();
  co_await Wait(2.0f);
  if (GameManager* gm = Assigned(GM, "CarDesign.GM")) gm->LevelComplete();
}

// The seventh material is the paint; the others stay.
void CarDesign::Repaint() {
  if (auto* body =
          ComponentOn<MeshRenderer>(Assigned(CarBody, "CarDesign.CarBody"), "MeshRenderer"))
    body->SetMaterial(6, NewMat);
}

}  // namespace hearth
