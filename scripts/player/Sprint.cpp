/*
 * Sets a member's sprint flag through two operations that share one private routine. Both go
 * through Set, which looks the components up on Player at each call and keeps none.
 */
#include "scripts/player/Sprint.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"

namespace hearth {

void Sprint::Register(TypeBuilder<Sprint>& t) {
  t.Field("Player", &Sprint::Player).Op("Fast", &Sprint::Fast).Op("Slow", &Sprint::Slow);
}

void Sprint::Set(bool sprint) {
  GameObject* player = Player.Get();
  PlayerInputControllerC* input = player ? player->GetComponent<PlayerInputControllerC>() : nullptr;
  PlayerMove* move = player ? player->GetComponent<PlayerMove>() : nullptr;
  // An empty Player ends here too, and neither value is written unless both components exist.
  if (!input || !move) {
    Debug::ContentError("Sprint: Player needs a PlayerInputControllerC and a PlayerMove");
    return;
  }
  input->sprint = sprint;
  move->speed = 4.0f;
}

void Sprint::Fast() {
  Set(true);
}
void Sprint::Slow() {
  Set(false);
}

}  // namespace hearth
