/*
 * Puts the gameplay scene into a known state for a test: settings go into the store before the
 * scene loads, frames are then stepped by hand, and process-wide statics are reset on both sides
 * of the test.
 */
#include "tests/scripts/level/GameplayScene.h"

#include "scripts/ads/AdvertisementManager.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"

namespace hearth::test {

namespace {
void ResetStatics() {
  GameManager::Run = false;
  PlayerControl::stopControls = false;
  AdvertisementManager::instance = nullptr;
}
}  // namespace

void GameplayScene::SetUp() {
  ResetStatics();
}

void GameplayScene::TearDown() {
  ResetStatics();
}

void GameplayScene::Load(std::optional<int> level, std::optional<int> controls) {
  if (level) engine->GetSettings().SetInt("Level", *level);
  if (controls) engine->GetSettings().SetInt("C_Num", *controls);
  ASSERT_TRUE(engine->LoadSceneNow("Gameplay"));
}

void GameplayScene::Start(std::optional<int> level, std::optional<int> controls) {
  Load(level, controls);
  engine.Frame();
}

GameManager& GameplayScene::GM() {
  return Comp<GameManager>("/GameManager");
}

// The condition is first tested after a frame has run, so one that already holds still costs a
// frame and returns 1.
int GameplayScene::FramesUntil(const std::function<bool()>& done, int limit) {
  for (int i = 1; i <= limit; ++i) {
    engine.Frame();
    if (done()) return i;
  }
  return -1;
}

void GameplayScene::ClickOk() {
  engine->GetInput().QueueClick("/PopupCanvas/Instruction/OkButton");
  engine.Frame();
}

}  // namespace hearth::test
