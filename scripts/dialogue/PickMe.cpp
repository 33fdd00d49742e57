#include "scripts/dialogue/PickMe.h"

#include "engine/hub/Engine.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/dialogue/L1Statements.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/tasks/Reference.h"

namespace hearth {

void PickMe::Register(TypeBuilder<PickMe>& t) {
  t.Field("Ref", &PickMe::Ref)
      .Field("GM", &PickMe::GM)
      .Objective("talk")
      .OnReached([](PickMe&, LevelChain& chain) { chain.StartsTalk("L1Statements"); });
}

void PickMe::Start() {
  GM = hearth::Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void PickMe::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  // A second contact in the same step (the car is "Player" too) finds it already going.
  if (GetGameObject().IsDestroyRequested()) return;
  // A zone switched on in this frame may be reached before its first frame starts it.
  if (!GM) Start();
  if (Reference* marker = Assigned(Ref, "PickMe.Ref"))
    if (auto* box = ComponentOn<L1Statements>(&marker->GetGameObject(), "L1Statements"))
      box->LevelStatements();
  if (GameManager* gm = Assigned(GM, "PickMe.GM (the scene's GameManager)"))
    if (auto* slider = ComponentOn<PlayerControl>(
            Assigned(gm->PlayerControl, "GameManager.PlayerControl"), "PlayerControl"))
      slider->abc();
  Destroy(GetGameObject());
}

}  // namespace hearth
