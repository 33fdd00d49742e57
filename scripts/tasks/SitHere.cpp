#include "scripts/tasks/SitHere.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/player/PlayerAnimationC.h"
#include "scripts/player/PlayerInputControllerC.h"
#include "scripts/player/PlayerMove.h"
#include "scripts/tasks/ChairBack.h"
#include "scripts/tasks/TaskRules.h"

namespace hearth {

void SitHere::Register(TypeBuilder<SitHere>& t) {
  t.Field("anim", &SitHere::anim)
      .Field("temp", &SitHere::temp)
      .Field("SittingOnChair", &SitHere::SittingOnChair)
      .Needed()
      .Field("Chair", &SitHere::Chair)
      .Field("SitterName", &SitHere::SitterName)
      .Field("Player", &SitHere::Player)
      .Field("PlayerSit", &SitHere::PlayerSit)
      .Field("Enables", &SitHere::Enables)
      .Link()
      .Field("Disables", &SitHere::Disables)
      .Off()
      .Field("Delay", &SitHere::Delay)
      .Wait()
      .Op("EnableObjects", &SitHere::EnableObjects)
      .Op("DisableObjects", &SitHere::DisableObjects)
      .Objective("task")
      // The zone lives for the sit's steps of a second each (to sit, to slide
      // the chair when there is one, to settle), and its sequences end with
      // it: a longer Delay never switches the lists.
      .Checks([](SitHere& c, LevelChain& chain) {
        chain.OnThenOff(c.Enables, c.Disables, "SitHere.Enables", "SitHere.Disables");
        const int life = c.Chair ? 3 : 2;
        if (c.Delay <= life || (c.Enables.empty() && c.Disables.empty())) return;
        chain.Fault("Delay", "SitHere.Delay is " + std::to_string(c.Delay) +
                                 " s but the seat zone lives " + std::to_string(life) +
                                 " s once the sitter comes (" +
                                 (c.Chair ? "with a Chair" : "without a Chair") +
                                 "): Enables and Disables are never switched");
      })
      // A seat for a walking member is reached by that member, not walked to by the player.
      .OnReached([](SitHere& c, LevelChain& chain) {
        if (!c.PlayerSit) chain.NoWalk();
      });
}

void SitHere::Start() {
  Debug::Log("abccc");
}

void SitHere::OnTriggerEnter(GameObject& other) {
  // No tag is tested: the seat is for one character, by name.
  if (other.GetName() != SitterName) return;
  if (Animator* a = tasks::AnimatorOf(*this, other, faults_)) a->SetBool("walk", false);
  // The controlled member is only recorded here, while a walker has its navigation halted so that
  // it does not go on towards its destination.
  if (PlayerSit) {
    Player = Ref<GameObject>(&other);
  } else {
    if (auto* walker = other.GetComponent<NavMeshTest>()) walker->SetEnabled(false);
    if (auto* agent = other.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
  }
  // These are looked up on either kind of sitter; a component the character lacks is skipped
  // without a report.
  if (auto* c = other.GetComponent<PlayerMove>()) c->SetEnabled(false);
  if (auto* c = other.GetComponent<PlayerAnimationC>()) c->SetEnabled(false);
  if (auto* c = other.GetComponent<PlayerInputControllerC>()) c->SetEnabled(false);
  // Has to be set before SitNow starts, which reads the sitter from temp and not from an argument.
  temp = Ref<GameObject>(&other);
  Debug::Log(other.GetName() + "name");
  StartSequence(SitNow());
  StartSequence(EnableDisable());
}

// Takes 3 s with a chair and 2 s without one, because the second wait belongs to the chair branch.
// A Delay of 1 therefore switches the lists in both cases, and a Delay of 5 in neither.
Sequence SitHere::SitNow() {
  co_await Wait(1.0);
  if (GameObject* chair = Chair.Get()) {
    if (auto* slide = chair->GetComponent<ChairBack>())
      slide->SetEnabled(true);
    else
      faults_.ContentError(*this, chair->GetPath() + " has no ChairBack");
    co_await Wait(1.0);
  }
  GameObject* sitter = temp.Get();
  // A missing seat pose is reported and the character stays where it stands; the seated animation
  // still plays a second later.
  GameObject* pose = faults_.Need(*this, SittingOnChair, "SitHere.SittingOnChair");
  if (sitter && pose) {
    sitter->GetTransform().SetPosition(pose->GetTransform().GetPosition());
    sitter->GetTransform().SetRotation(pose->GetTransform().GetRotation());
  }
  co_await Wait(1.0);
  // The sitter is fetched from temp again, since it may have gone during the wait.
  if (GameObject* s = temp.Get())
    if (Animator* a = tasks::AnimatorOf(*this, *s, faults_)) a->Play(anim.name);
  // The zone's sequences end with it: a longer Delay never switches the lists.
  Destroy(GetGameObject());
}

Sequence SitHere::EnableDisable() {
  co_await Wait(Delay);
  // Disabling comes last, so an object in both lists ends up inactive.
  EnableObjects();
  DisableObjects();
}

void SitHere::EnableObjects() {
  SetAllActive(Enables, true, "SitHere.Enables");
}

void SitHere::DisableObjects() {
  SetAllActive(Disables, false, "SitHere.Disables");
}

}  // namespace hearth
