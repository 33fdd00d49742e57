#include "scripts/ScriptTypes.h"

#include "engine/core/Registry.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/family/OtherDestinations.h"
#include "scripts/family/OtherPositions.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/MoveMouse.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/player/PlayerRotate.h"
#include "scripts/player/RPGCamera.h"
#include "scripts/player/Sprint.h"

namespace hearth {

void RegisterScriptTypes() {
  Registry& r = Registry::Get();
  // Level control.
  r.Register<GameManager>("GameManager");
  // The player character.
  r.Register<PlayerMove>("PlayerMove");
  r.Register<PlayerInputControllerC>("PlayerInputControllerC");
  r.Register<PlayerControl>("PlayerControl");
  r.Register<PlayerRotate>("PlayerRotate");
  r.Register<Sprint>("Sprint");
  r.Register<MoveMouse>("MoveMouse");
  r.Register<PlayerAnimationC>("PlayerAnimationC");
  r.Register<RPGCamera>("RPGCamera");
  // The other family members.
  r.Register<NavMeshTest>("NavMeshTest");
  r.Register<OtherPositions>("OtherPositions");
  r.Register<OtherDestinations>("OtherDestinations");
}

}  // namespace hearth
