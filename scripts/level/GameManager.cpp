#include "scripts/level/GameManager.h"

namespace hearth {

bool GameManager::Run = false;

void GameManager::Register(TypeBuilder<GameManager>& t) {
  t.Field("Level", &GameManager::Level)
      .Field("Father", &GameManager::Father)
      .Field("Mother", &GameManager::Mother)
      .Field("Son", &GameManager::Son)
      .Field("Daughter", &GameManager::Daughter);
}

}  // namespace hearth
