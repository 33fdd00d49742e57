#include "scripts/tasks/CarPlayer.h"

#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scenes/LevelChain.h"
#include "engine/services/Minimap.h"
#include "engine/services/Vehicle.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/SidePlayers.h"
#include "scripts/player/PlayerControl.h"

namespace hearth {

namespace {

enum Takes : unsigned { Takes_Son = 1, Takes_Daughter = 2, Takes_Mother = 4 };

// The get-in table: the drive's first marker and who else gets in, by level.
struct Drive {
  int level;
  Ref<GameObject> CarPlayer::*marker;
  unsigned takes;
  bool stopWalkers;  // the children's walkers are switched off too
};

constexpr Drive kDrives[] = {
    {2, &CarPlayer::NextParticle3, Takes_Son | Takes_Daughter, true},
    {4, &CarPlayer::NextParticle5, Takes_Daughter, false},
    {6, &CarPlayer::NextParticle7, Takes_Son | Takes_Daughter | Takes_Mother, false},
    {9, &CarPlayer::NextParticle10, Takes_Son | Takes_Daughter | Takes_Mother, false},
    {11, &CarPlayer::NextParticle12, Takes_Son | Takes_Daughter | Takes_Mother, false},
    {13, &CarPlayer::NextParticle14, Takes_Son | Takes_Daughter | Takes_Mother, false},
    {17, &CarPlayer::NextParticle18, Takes_Mother, false},
    {18, &CarPlayer::NextParticle19, Takes_Mother, false},
};

SidePlayers* Seats(GameManager& gm) {
  return ComponentOn<SidePlayers>(Assigned(gm.References, "GameManager.References"), "SidePlayers");
}

// A member who was walking about gets in: the walking figure goes, the
// seated one appears. Level 4's daughter gets her seat whatever she was doing.
void GetIn(Ref<GameObject>& member, Ref<GameObject> SidePlayers::*seat, GameManager& gm,
           bool seatAlways, const char* what) {
  GameObject* who = Assigned(member, what);
  bool walking = who && who->IsActiveInHierarchy();
  if (seatAlways || walking)
    if (SidePlayers* seats = Seats(gm)) SetActiveIfAssigned(seats->*seat, true, "SidePlayers seat");
  if (who) who->SetActive(false);
}

// With nobody at the wheel (the father away), the mother, who drives, sits
// there: her seated figure takes the father's seat and his driving pose.
void TakeTheWheel(GameManager& gm) {
  SidePlayers* seats = Seats(gm);
  GameObject* father = seats ? seats->CarFather.Get() : nullptr;
  GameObject* mother = seats ? seats->CarMother.Get() : nullptr;
  if (!father || !mother || father->IsActiveSelf() || !mother->IsActiveSelf()) return;
  mother->GetTransform().SetLocalPosition(father->GetTransform().GetLocalPosition());
  mother->GetTransform().SetLocalRotation(father->GetTransform().GetLocalRotation());
  MeshRenderer* her = mother->GetComponent<MeshRenderer>();
  const MeshRenderer* his = father->GetComponent<MeshRenderer>();
  if (her && his) her->pose = his->pose;
}

void StopWalker(const Ref<GameObject>& member) {
  GameObject* who = member.Get();
  if (!who) return;
  if (auto* walker = ComponentOn<NavMeshTest>(who, "NavMeshTest")) walker->SetEnabled(false);
  if (auto* agent = ComponentOn<NavMeshAgent>(who, "NavMeshAgent")) agent->SetEnabled(false);
}

}  // namespace

void CarPlayer::Register(TypeBuilder<CarPlayer>& t) {
  t.Field("SitPlayer", &CarPlayer::SitPlayer)
      .Field("GM", &CarPlayer::GM)
      .Field("temp", &CarPlayer::temp)
      .Field("NextParticle3", &CarPlayer::NextParticle3)
      .Field("NextParticle5", &CarPlayer::NextParticle5)
      .Field("NextParticle7", &CarPlayer::NextParticle7)
      .Field("NextParticle10", &CarPlayer::NextParticle10)
      .Field("NextParticle12", &CarPlayer::NextParticle12)
      .Field("NextParticle14", &CarPlayer::NextParticle14)
      .Field("NextParticle18", &CarPlayer::NextParticle18)
      .Field("NextParticle19", &CarPlayer::NextParticle19)
      .Op("EnterInCar", &CarPlayer::EnterInCar);
}

void CarPlayer::ChainGetIn(LevelChain& chain) const {
  for (const Drive& d : kDrives)
    if (d.level == chain.GetLevel())
      chain.Reach(this->*d.marker, "CarPlayer's drive marker", ChainMode::ChainMode_Car);
}

void CarPlayer::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void CarPlayer::EnterInCar() {
  if (CanGetIn()) StartSequence(EnteringInCar());
}

// Without the level controller, the car or a member to drive it the press is
// reported and nothing happens: half a get-in would leave no controls at all.
bool CarPlayer::CanGetIn() {
  GameManager* gm = Assigned(GM, "CarPlayer.GM");
  if (!gm) return false;
  GameObject* car = gm->Car.Get();
  if (!car || !car->IsActiveInHierarchy()) {
    Debug::ContentError("the get-in button was pressed but the car (GameManager.Car) is not there");
    return false;
  }
  auto* control =
      gm->PlayerControl ? gm->PlayerControl->GetComponent<hearth::PlayerControl>() : nullptr;
  GameObject* member = control ? control->CurrentPlayer.Get() : nullptr;
  if (!member || !member->IsActiveInHierarchy()) {
    Debug::ContentError("the get-in button was pressed but no family member is controlled");
    return false;
  }
  return true;
}

Sequence CarPlayer::EnteringInCar() {
  if (GameManager* gm = Assigned(GM, "CarPlayer.GM")) {
    gm->GuiOff();
    if (auto* marker =
            ComponentOn<MinimapMarker>(Assigned(SitPlayer, "CarPlayer.SitPlayer"), "MinimapMarker"))
      marker->SetActive(false);
    gm->ImageFade();
  }
  co_await Wait(1.0f);
  GameManager* gm = Assigned(GM, "CarPlayer.GM");
  if (!gm) co_return;
  gm->PlayerCar();
  gm->CarControls();
  if (GameObject* car = Assigned(gm->Car, "GameManager.Car")) {
    if (auto* drive = ComponentOn<VehicleController>(car, "VehicleController"))
      drive->SetEnabled(true);
    if (auto* body = ComponentOn<Rigidbody>(car, "Rigidbody")) body->SetKinematic(false);
    // The driven car is the player now: the drive's zones react to it.
    car->SetTag("Player");
  }
  GetIn(gm->Father, &SidePlayers::CarFather, *gm, false, "GameManager.Father");
  SetUpDrive(*gm);
  TakeTheWheel(*gm);
  SetActiveIfAssigned(SitPlayer, false, "CarPlayer.SitPlayer");
  SetActiveIfAssigned(gm->CarInButton, false, "GameManager.CarInButton");
  if (GameObject* handedOver = temp.Get()) handedOver->SetActive(true);
}

// In each row the marker comes first, then the passengers in the order son,
// daughter, mother; a level without a row gets no marker and no passengers.
void CarPlayer::SetUpDrive(GameManager& gm) {
  for (const Drive& d : kDrives) {
    if (d.level != gm.Level) continue;
    // A drive whose way was handed over by a checkpoint (temp) may leave its marker empty.
    if ((this->*d.marker).Get() || !temp.Get())
      SetActiveIfAssigned(this->*d.marker, true, "CarPlayer marker");
    if (d.takes & Takes_Son) {
      GetIn(gm.Son, &SidePlayers::CarSon, gm, false, "GameManager.Son");
      if (d.stopWalkers) StopWalker(gm.Son);
    }
    if (d.takes & Takes_Daughter) {
      GetIn(gm.Daughter, &SidePlayers::CarDaughter, gm, d.level == 4, "GameManager.Daughter");
      if (d.stopWalkers) StopWalker(gm.Daughter);
    }
    if (d.takes & Takes_Mother)
      GetIn(gm.Mother, &SidePlayers::CarMother, gm, false, "GameManager.Mother");
  }
}

}  // namespace hearth
