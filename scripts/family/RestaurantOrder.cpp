/*
 * Stages a timed restaurant scene. Start sets up the waiter, the eye-blink and the controls at
 * once, then launches Serve, which changes cameras, shows the pizza and finally starts the talk.
 * References are checked step by step, so a missing one costs the steps that depend on it while
 * the others go on.
 */
#include "scripts/family/RestaurantOrder.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/ContentGuards.h"
#include "scripts/level/GameManager.h"

namespace hearth {

void RestaurantOrder::Register(TypeBuilder<RestaurantOrder>& t) {
  t.Field("Waiter", &RestaurantOrder::Waiter)
      .Needed()
      .Field("GM", &RestaurantOrder::GM)
      .Field("Camera", &RestaurantOrder::Camera)
      .Field("Pizza", &RestaurantOrder::Pizza)
      // Switched on, it serves the table and then starts the level's talk.
      .OnReached([](RestaurantOrder&, LevelChain& chain) { chain.StartsTalk("ChatBox"); });
}

void RestaurantOrder::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
  GameManager* gm = Assigned(GM, "RestaurantOrder.GM (the scene's GameManager)");
  GameObject* waiter = Assigned(Waiter, "RestaurantOrder.Waiter");
  if (waiter) {
    // Agent and walker are enabled as a pair: the walker only passes a destination to the agent,
    // and the agent does the moving.
    if (auto* agent = ComponentOn<NavMeshAgent>(waiter, "NavMeshAgent")) agent->SetEnabled(true);
    if (auto* walker = ComponentOn<NavMeshTest>(waiter, "NavMeshTest")) walker->SetEnabled(true);
  }
  if (gm) gm->EyeBlinkCutScene("10 Minutes Later", 2.0f);
  if (waiter) {
    if (auto* animator = waiter->GetComponentInChildren<Animator>(true))
      animator->SetBool("tray", true);
    else
      Debug::ContentError(waiter->GetPath() + " has no Animator for its tray");
  }
  if (gm)
    if (GameObject* controls = ObjectAt(gm->Controls, 0, "GameManager.Controls"))
      controls->SetActive(false);
  // Launched even without a game manager or a waiter, so the second camera and the pizza can still
  // appear.
  StartSequence(Serve());
}

Sequence RestaurantOrder::Serve() {
  co_await Wait(4.0);
  // Looked up again after the wait: the controller's objects are scene content.
  if (GameManager* gm = Assigned(GM, "RestaurantOrder.GM (the scene's GameManager)"))
    SetActiveIfAssigned(gm->MainCamera, false, "GameManager.MainCamera");
  SetActiveIfAssigned(Camera, true, "RestaurantOrder.Camera");
  SetActiveIfAssigned(Pizza, true, "RestaurantOrder.Pizza");
  // Counts from the end of the first wait, which puts the talk about 20 seconds after Start.
  co_await Wait(16.0);
  GameManager* gm = Assigned(GM, "RestaurantOrder.GM (the scene's GameManager)");
  // The ChatBox is reached only through the game manager, so without one the sequence ends here,
  // with the second camera left on.
  if (!gm) co_return;
  if (auto* box =
          ComponentOn<ChatBox>(Assigned(gm->References, "GameManager.References"), "ChatBox"))
    box->LevelStatements();
}

}  // namespace hearth
