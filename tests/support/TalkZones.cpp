/*
 * Loads the zone scene and lets tests hand trigger contacts straight to the engine by object path,
 * with no bodies to move.
 */
#include "tests/support/TalkZones.h"

#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"

namespace hearth::test {

void TalkZones::SetUp() {
  GameManager::Run = false;
  PlayerControl::stopControls = false;
  // A failed load returns from SetUp here, so the frame below runs only on a loaded scene.
  ASSERT_TRUE(engine->LoadSceneFileNow(std::filesystem::path(HEARTH_FIXTURES) / "talk_zones.yaml"));
  engine.Frame();  // the scene start: every script finds its GameManager
}

void TalkZones::TearDown() {
  GameManager::Run = false;
  PlayerControl::stopControls = false;
}

GameManager& TalkZones::GM() {
  return Comp<GameManager>("/GameManager");
}

void TalkZones::Enter(const std::string& zone, const std::string& other) {
  engine->DispatchTrigger(TriggerPhase::TriggerPhase_Enter, Obj(zone), Obj(other));
}

void TalkZones::Exit(const std::string& zone, const std::string& other) {
  engine->DispatchTrigger(TriggerPhase::TriggerPhase_Exit, Obj(zone), Obj(other));
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int TalkZones::ErrorsWith(const std::string& text) const {
  int n = 0;
  for (const std::string& line : engine.Lines("content_error"))
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace hearth::test
