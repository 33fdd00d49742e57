/*
 * Clears the process-wide flags before the scene loads, so its scripts start without a previous
 * test's values, and again afterwards for whichever test follows.
 */
#include "tests/support/FamilyHouse.h"

#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"

namespace hearth::test {

void FamilyHouse::SetUp() {
  GameManager::Run = false;
  PlayerControl::stopControls = false;
  ASSERT_TRUE(
      engine->LoadSceneFileNow(std::filesystem::path(HEARTH_FIXTURES) / "family_house.yaml"));
}

void FamilyHouse::TearDown() {
  GameManager::Run = false;
  PlayerControl::stopControls = false;
}

}  // namespace hearth::test
