// SidePlayers: the extra figures of the family members, on the controller's
// References object: the four asleep in their beds (level 0) and the four
// seated in the car. The level setup, the opening film and the car scripts
// switch them on and off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class SidePlayers : public Component {
 public:
  Ref<GameObject> BedMother;
  Ref<GameObject> BedFather;  // its Animator has the bool parameter "moveSleep"
  Ref<GameObject> BedSon;
  Ref<GameObject> BedDaughter;
  Ref<GameObject> CarMother;
  Ref<GameObject> CarFather;
  Ref<GameObject> CarSon;
  Ref<GameObject> CarDaughter;

  static void Register(TypeBuilder<SidePlayers>& t);
};

}  // namespace hearth
