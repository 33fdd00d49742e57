// CarPlayer: the family car's get-in sequence (the father gets in, the view
// and controls switch to the car, the drive's first marker lights up). This
// holds its fields; the level setup activates SitPlayer, the get-in zone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class CarPlayer : public Component {
 public:
  Ref<GameObject> SitPlayer;  // the get-in zone beside the car; carries a minimap marker
  Ref<GameManager> GM;
  Ref<GameObject> temp;  // a checkpoint handed over to the car, activated once it is entered
  // The drive's first marker in levels 2, 4, 6, 9, 11, 13, 17 and 18 (the name is the level + 1).
  Ref<GameObject> NextParticle3;
  Ref<GameObject> NextParticle5;
  Ref<GameObject> NextParticle7;
  Ref<GameObject> NextParticle10;
  Ref<GameObject> NextParticle12;
  Ref<GameObject> NextParticle14;
  Ref<GameObject> NextParticle18;
  Ref<GameObject> NextParticle19;

  static void Register(TypeBuilder<CarPlayer>& t);
};

}  // namespace hearth
