/*
 * Stops a car at a drop-off zone and puts chosen family members out of it one after another.
 * OnTriggerEnter accepts the first tagged object with a rigid body, brakes it, remembers it in
 * temp and starts DropKids. That sequence releases the car, then calls GetOut for each member
 * whose flag is set, with StartWalking following for the children. It ends by lighting the next
 * marker and destroying the zone, so each zone serves one drop-off.
 */
#include "scripts/tasks/DropSchool.h"

#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/SidePlayers.h"
#include "scripts/tasks/TaskZones.h"

namespace hearth {

void DropSchool::Register(TypeBuilder<DropSchool>& t) {
  t.Field("temp", &DropSchool::temp)
      .Field("nextParticle", &DropSchool::nextParticle)
      .Link()
      .Field("Destination", &DropSchool::Destination)
      .Needed()
      .Field("GM", &DropSchool::GM)
      .Field("FatherPositionOut", &DropSchool::FatherPositionOut)
      .Field("SonPositionOut", &DropSchool::SonPositionOut)
      .Field("DaghterPositionOut", &DropSchool::DaghterPositionOut)
      .Field("MotherPositionOut", &DropSchool::MotherPositionOut)
      .Field("SonOut", &DropSchool::SonOut)
      .Field("DaughterOut", &DropSchool::DaughterOut)
      .Field("FatherOut", &DropSchool::FatherOut)
      .Field("MotherOut", &DropSchool::MotherOut)
      .Objective("drive")
      // The drop-off is removed once the children are out.
      .Checks([](DropSchool& c, LevelChain& chain) {
        // Both tests catch a target that would vanish under the walkers: this zone itself, or
        // another objective of the chain. An empty Destination raises no fault in this check.
        const GameObject* to = c.Destination.Get();
        if (to == &c.GetGameObject())
          chain.Fault("Destination",
                      "DropSchool.Destination names the drop-off itself, which is removed once "
                      "the children are out: they have nowhere to walk to");
        else if (to && LevelChain::IsObjective(*to))
          chain.Fault("Destination", "DropSchool.Destination names " + to->GetPath() +
                                         ", a step of the level's chain, which is gone once "
                                         "reached: the children need a place that stays");
      })
      .OnReached([](DropSchool&, LevelChain& chain) { chain.Drives(); });
}

void DropSchool::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

// Only the car stops here: a "Player" without a rigid body (the member on
// foot) is reported once and leaves the zone waiting for the car.
void DropSchool::OnTriggerEnter(GameObject& other) {
  if (used_ || !other.CompareTag("Player")) return;
  Rigidbody* body = other.GetComponent<Rigidbody>();
  if (!body) {
    if (!reportedNoBody_)
      Debug::ContentError(other.GetPath() +
                          " entered the drop-off without a Rigidbody: only the car stops here");
    reportedNoBody_ = true;
    return;
  }
  // Latched only after the body test, so a member on foot does not use up the zone.
  used_ = true;
  SwitchOffTriggers(GetGameObject());
  body->SetDrag(5.0f);
  // Kept so that DropKids can find the same car after its first wait and lower the drag again.
  temp = Ref<GameObject>(other);
  StartSequence(DropKids());
}

// 1 s, plus 1 s for each child who gets out.
Sequence DropSchool::DropKids() {
  Debug::Log("2");
  co_await Wait(1.0f);
  Debug::Log("3");
  // The car is released before anyone gets out, so it can already move while the children are
  // still appearing.
  SetDragOf(Assigned(temp, "DropSchool.temp"), 0.05f, "the car");
  // Looks up the seated figure for one member. Without a controller or its SidePlayers it gives an
  // empty reference, and GetOut then has no figure to hide but still puts the member out.
  auto seat = [this](Ref<GameObject> SidePlayers::*figure) {
    GameManager* gm = GM.Get();
    auto* side = gm && gm->References ? gm->References->GetComponent<SidePlayers>() : nullptr;
    return side ? side->*figure : Ref<GameObject>();
  };
  if (SonOut)
    if (GameObject* son =
            GetOut(&GameManager::Son, seat(&SidePlayers::CarSon), SonPositionOut, "the son")) {
      // Held as a reference across the wait and read again afterwards, because the child may be
      // gone by then.
      Ref<GameObject> child(son);
      co_await Wait(1.0f);
      if (GameObject* c = child.Get()) StartWalking(*c);
    }
  // The son's second is over before this runs: with both flags set and both children found, he
  // appears at 1 s and walks at 2 s, when she appears; she walks at 3 s. A child who can't get out
  // adds no wait.
  if (DaughterOut)
    if (GameObject* daughter = GetOut(&GameManager::Daughter, seat(&SidePlayers::CarDaughter),
                                      DaghterPositionOut, "the daughter")) {
      Ref<GameObject> child(daughter);
      co_await Wait(1.0f);
      if (GameObject* c = child.Get()) StartWalking(*c);
    }
  // The parents walk only if their walkers are already on.
  if (FatherOut)
    GetOut(&GameManager::Father, seat(&SidePlayers::CarFather), FatherPositionOut, "the father");
  if (MotherOut)
    GetOut(&GameManager::Mother, seat(&SidePlayers::CarMother), MotherPositionOut, "the mother");
  SetActiveIfAssigned(nextParticle, true, "DropSchool.nextParticle");
  // Comes last because the sequence runs on this very object; the next marker is already lit.
  Engine::Get().Destroy(GetGameObject());
}

// Both the member and the out-position are checked before anything changes, so on failure the
// seated figure stays visible. If both are missing, the report names only the member.
GameObject* DropSchool::GetOut(Ref<GameObject> GameManager::*member, Ref<GameObject> seated,
                               const Ref<GameObject>& out, const char* name) {
  GameManager* gm = Assigned(GM, "DropSchool.GM");
  GameObject* who = gm ? (gm->*member).Get() : nullptr;
  GameObject* place = out.Get();
  if (!who || !place) {
    Debug::ContentError(std::string("DropSchool: ") + name +
                        (who ? " has no out-position" : " is not in the scene") +
                        ": nobody gets out for them");
    return nullptr;
  }
  who->SetActive(true);
  if (GameObject* figure = seated.Get()) figure->SetActive(false);
  who->GetTransform().SetPosition(place->GetTransform().GetPosition());
  // This only sets the target; a walker that is switched off stays off until StartWalking.
  if (auto* walker = ComponentOn<NavMeshTest>(who, "NavMeshTest")) walker->Destination = Destination;
  return who;
}

// Turns back on the two components that CarPlayer's StopWalker switches off for the children at
// the get-in of level 2.
void DropSchool::StartWalking(GameObject& child) {
  if (auto* agent = ComponentOn<NavMeshAgent>(&child, "NavMeshAgent")) agent->SetEnabled(true);
  if (auto* walker = ComponentOn<NavMeshTest>(&child, "NavMeshTest")) walker->SetEnabled(true);
}

}  // namespace hearth
