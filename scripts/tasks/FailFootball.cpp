/*
 * Fails the level a short while after a ball enters a zone. OnTriggerEnter shows a text and
 * schedules FailInSceonds, which hides it and tells the level controller.
 */
#include "scripts/tasks/FailFootball.h"

#include "engine/hub/Engine.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void FailFootball::Register(TypeBuilder<FailFootball>& t) {
  t.Field("failText", &FailFootball::failText)
      .Field("GM", &FailFootball::GM)
      .Op("FailInSceonds", &FailFootball::FailInSceonds);
}

void FailFootball::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

// Every entry schedules its own call: a ball through two zones fails twice.
void FailFootball::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("FootBall")) return;
  SetActiveIfAssigned(failText, true, "FailFootball.failText");
  // The text stays up for these 4 seconds, since the call that hides it also fails the level.
  Invoke("FailInSceonds", 4.0);
}

void FailFootball::FailInSceonds() {
  SetActiveIfAssigned(failText, false, "FailFootball.failText");
  if (GameManager* gm = Assigned(GM, "FailFootball.GM")) gm->failLevel();
}

}  // namespace hearth
