// CarPlayer, on the family car: the get-in sequence. The get-in button starts
// it: the screen fades, and a second later the view and the controls switch
// to the car, its drive controller comes on, the car (tagged "Player" while
// driven) is released, the father and the level's passengers take their
// seats in it, the drive's first marker lights up, and a checkpoint handed
// over beforehand (temp) appears.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Sequence.h"

namespace hearth {

class LevelChain;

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
  void Start() override;

  // Bound to the get-in button (GameManager.CarInButton).
  void EnterInCar();
  // What getting in shows in the chain of the level being followed: the drive's first marker.
  void ChainGetIn(LevelChain& chain) const;

 private:
  Sequence EnteringInCar();
  void SetUpDrive(GameManager& gm);
  bool CanGetIn();
};

}  // namespace hearth
