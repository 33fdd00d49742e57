#include "scripts/tasks/CatchMe.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void CatchMe::Register(TypeBuilder<CatchMe>& t) {
  t.Field("GM", &CatchMe::GM)
      .Field("Me", &CatchMe::Me)
      .Needed()
      .Objective("catch")
      // It runs with its child; the level controller completes the level on a later catch.
      .OnReached([](CatchMe&, LevelChain& chain) {
        chain.NoWalk();
        chain.CountsToWin("GameManager.CatchKids", GameManager::kCatchesToWin);
      });
}

void CatchMe::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
}

void CatchMe::OnTriggerEnter(GameObject& other) {
  // Once caught the zone is gone at the end of the frame: a second report in
  // the same step counts nothing.
  if (GetGameObject().IsDestroyRequested() || !other.CompareTag("Player")) return;
  // A zone switched on in this frame may be reached before its first frame starts it.
  if (!GM) Start();
  if (GameObject* child = Assigned(Me, "CatchMe.Me")) {
    if (auto* agent = ComponentOn<NavMeshAgent>(child, "NavMeshAgent")) agent->SetEnabled(false);
    if (auto* walker = ComponentOn<NavMeshTest>(child, "NavMeshTest")) walker->SetEnabled(false);
    if (auto* anim = ComponentOn<Animator>(child, "Animator")) {
      anim->SetBool("walk", false);
      anim->SetBool("run", false);
    }
  }
  if (GameManager* gm = Assigned(GM, "CatchMe.GM")) gm->CatchKids();
  Engine::Get().Destroy(GetGameObject());
}

}  // namespace hearth
