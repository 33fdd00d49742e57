#include "scripts/tasks/CarPlayer.h"

#include "scripts/level/GameManager.h"

namespace hearth {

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
      .Field("NextParticle19", &CarPlayer::NextParticle19);
}

}  // namespace hearth
