/*
 * Keeps a dog moving round a list of waypoints by rewriting the Destination of its NavMeshTest on
 * each contact with a trigger tagged "DogWalk". The same contact fades to the idle clip and starts
 * a sequence that later fades to the run clip, so animation and steering go on independently.
 */
#include "scripts/family/DogWalk.h"

#include "engine/animation/Animation.h"
#include "scripts/family/NavMeshTest.h"

namespace hearth {

void DogWalk::Register(TypeBuilder<DogWalk>& t) {
  t.Field("Dog", &DogWalk::Dog)
      .Needed("NavMeshTest,Animation")
      .Field("WalkPlaces", &DogWalk::WalkPlaces)
      .Field("idle", &DogWalk::idle)
      .Field("run", &DogWalk::run);
}

void DogWalk::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("DogWalk")) return;
  if (WalkPlaces.empty()) {
    faults_.ContentError(*this, "DogWalk.WalkPlaces is empty: the dog has nowhere to go");
    return;
  }
  CrossFade(idle);
  // The index advances before it is used: from 0, the first contact picks WalkPlaces[1]. With
  // three places it runs 1, 2, 0; with one it stays 0.
  i = i < static_cast<int>(WalkPlaces.size()) - 1 ? i + 1 : 0;
  GameObject* dog = Dog.Get();
  auto* walker = dog ? dog->GetComponent<NavMeshTest>() : nullptr;
  // A missing walker or an empty entry leaves the old Destination in place, but i has already
  // moved on and the run clip still follows.
  if (!walker)
    faults_.ContentError(
        *this, dog ? dog->GetPath() + " has no NavMeshTest" : "DogWalk.Dog is not assigned");
  else if (!WalkPlaces[static_cast<size_t>(i)])
    faults_.ContentError(*this, "DogWalk.WalkPlaces[" + std::to_string(i) + "] is not assigned");
  else
    walker->Destination = WalkPlaces[static_cast<size_t>(i)];
  // Every contact waits on its own: one during another's wait runs again at its end.
  StartSequence(BackToRunning());
}

void DogWalk::CrossFade(const AnimClip& clip) {
  GameObject* dog = Dog.Get();
  auto* animation = dog ? dog->GetComponentInChildren<Animation>(true) : nullptr;
  if (!animation) {
    faults_.ContentError(
        *this, dog ? dog->GetPath() + " has no Animation" : "DogWalk.Dog is not assigned");
    return;
  }
  animation->CrossFade(clip.name);
}

Sequence DogWalk::BackToRunning() {
  co_await Wait(2.0);
  CrossFade(run);
}

}  // namespace hearth
