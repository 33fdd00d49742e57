// DogWalk: walks the family dog round a circuit of waypoints. Each waypoint
// (a trigger tagged "DogWalk") it reaches sends it on to the next, after the
// last the first again; its animation stands idle for 2 seconds there and
// then runs again, while the dog already sets off.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class DogWalk : public Component {
 public:
  Ref<GameObject> Dog;  // carries a clip Animation and a walker (NavMeshTest with dog set)
  std::vector<Ref<GameObject>> WalkPlaces;  // the circuit, in order
  AnimClip idle;
  AnimClip run;

  static void Register(TypeBuilder<DogWalk>& t);
  void OnTriggerEnter(GameObject& other) override;

  // The waypoint the dog is heading for.
  int GetWaypoint() const { return i; }

 private:
  void CrossFade(const AnimClip& clip);
  Sequence BackToRunning();

  int i = 0;
  ReportOnce faults_;
};

}  // namespace hearth
