/*
 * Steers a character by handing its target's position to the navigation agent every frame and
 * picking an animation from the straight-line distance left. Start looks up the agent and, unless
 * dog is set, switches off the player's own movement, input and animation components. Arrival
 * switches off both this component and the agent, so code that sends the character off again must
 * enable both, as OtherDestinations does.
 */
#include "scripts/family/NavMeshTest.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/services/Application.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"

namespace hearth {

void NavMeshTest::Register(TypeBuilder<NavMeshTest>& t) {
  t.Field("agent", &NavMeshTest::agent)
      .Field("Destination", &NavMeshTest::Destination)
      .Field("distance", &NavMeshTest::distance)
      .Field("temp", &NavMeshTest::temp)
      .Field("GM", &NavMeshTest::GM)
      .Field("dog", &NavMeshTest::dog);
}

void NavMeshTest::Start() {
  GM = Ref<GameManager>(Engine::Get().FindComponent<GameManager>());
  agent = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
  if (dog) return;
  // From now on the walker moves this character, not the player's controls.
  if (auto* c = GetComponent<PlayerMove>()) c->SetEnabled(false);
  if (auto* c = GetComponent<PlayerInputControllerC>()) c->SetEnabled(false);
  if (auto* c = GetComponent<PlayerAnimationC>()) c->SetEnabled(false);
}

void NavMeshTest::Update() {
  GameObject* destination = Destination.Get();
  NavMeshAgent* nav = agent.Get();
  if (!destination || !nav) {
    if (!reported_)
      Debug::ContentError(!destination ? "NavMeshTest has no Destination"
                                       : "NavMeshTest needs a NavMeshAgent on its object");
    reported_ = true;
    return;
  }
  // Re-arms the report: a reference lost later is reported once more, instead of on every frame or
  // not at all.
  reported_ = false;
  glm::vec3 target = destination->GetTransform().GetPosition();
  nav->SetDestination(target);
  if (dog) return;
  distance = glm::distance(GetTransform().GetPosition(), target);
  Animator* anim = GetGameObject().GetComponentInChildren<Animator>(true);
  if (distance > 2.0f) {
    // Without a game manager the level counts as 0, so the character walks.
    int level = GM ? GM->Level : 0;
    if (level != 8) {
      if (anim) anim->SetBool("walk", true);
    } else {
      // Level 8 is the catch game: the children run, and "run" stays set after they arrive.
      if (anim) anim->SetBool("run", true);
      // Written on every frame spent beyond 2 units in level 8, so a speed set elsewhere does not
      // last.
      nav->speed = 5.0f;
    }
    return;
  }
  if (anim) anim->SetBool("walk", false);
  // Closer than 1 unit in a single frame: the walker keeps steering there.
  if (distance > 1.0f) {
    // At exactly 2 units this branch is taken, at exactly 1 it is not. At 1.6, for example, agent
    // and walker both stop here.
    nav->SetEnabled(false);
    SetEnabled(false);
  }
}

}  // namespace hearth
