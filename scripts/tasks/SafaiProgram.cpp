/*
 * Halts one named character at a trigger, plays a state on it and sends it on by timers. Entry
 * does the setup and schedules two later calls: AgainSafai gives the character its walking back,
 * and AgainOn resets the stop and switches it off. Done keeps the setup from running twice within
 * one use. Player links the steps, since entry stores the arrival there for AgainSafai to act on.
 */
#include "scripts/tasks/SafaiProgram.h"

#include "engine/animation/Animation.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/tasks/TaskRules.h"

namespace hearth {

void SafaiProgram::Register(TypeBuilder<SafaiProgram>& t) {
  t.Field("Clean", &SafaiProgram::Clean)
      .Field("NextDestination", &SafaiProgram::NextDestination)
      .Field("Player", &SafaiProgram::Player)
      .Needed("NavMeshTest")
      .Field("Done", &SafaiProgram::Done)
      .Field("Pick", &SafaiProgram::Pick)
      .Field("Drop", &SafaiProgram::Drop)
      .Field("Enables", &SafaiProgram::Enables)
      .Link()
      .Field("Disables", &SafaiProgram::Disables)
      .Off()
      .Field("DelayTime", &SafaiProgram::DelayTime)
      .Wait()
      .Op("EnableObjects", &SafaiProgram::EnableObjects)
      .Op("DisableObjects", &SafaiProgram::DisableObjects)
      .Op("AgainSafai", &SafaiProgram::AgainSafai)
      .Op("AgainOn", &SafaiProgram::AgainOn);
}

void SafaiProgram::SetTriggerVolume(bool on) {
  for (Collider* c : GetGameObject().GetComponents<Collider>())
    if (c->isTrigger) c->SetEnabled(on);
}

void SafaiProgram::OnTriggerEnter(GameObject& other) {
  // No tag is tested: the stop is for one character, by name.
  GameObject* named = faults_.Need(*this, Player, "SafaiProgram.Player");
  // Names are compared, not objects, so another object with the same name is accepted too.
  if (!named || other.GetName() != named->GetName()) return;
  if (!Done) {
    SetTriggerVolume(false);
    if (Clean.IsSet())
      if (Animator* a = tasks::AnimatorOf(*this, other, faults_)) {
        a->Play(Clean.name);
        a->SetApplyRootMotion(true);
      }
    Player = Ref<GameObject>(&other);
    if (auto* walker = other.GetComponent<NavMeshTest>()) walker->SetEnabled(false);
    if (auto* agent = other.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
    Invoke("AgainSafai", DelayTime);
    // With DelayTime 10 the character walks on at 10 s and the stop re-arms at 14 s.
    Invoke("AgainOn", DelayTime + 4.0);
    Done = true;
    // Enables go first, so an object in both lists ends switched off.
    EnableObjects();
    DisableObjects();
  }
  // The tray steps sit outside the Done test; with both Pick and Drop set, Drop runs last and
  // "tray" ends false.
  if (Pick)
    if (Animator* a = tasks::AnimatorOf(*this, other, faults_)) a->SetBool("tray", true);
  if (Drop)
    if (Animator* a = tasks::AnimatorOf(*this, other, faults_)) a->SetBool("tray", false);
}

void SafaiProgram::AgainSafai() {
  GameObject* character = faults_.Need(*this, Player, "SafaiProgram.Player");
  if (!character) return;
  NavMeshTest* walker = nullptr;
  NavMeshAgent* agent = nullptr;
  bool walks = tasks::WalkerOf(*this, *character, walker, agent, faults_);
  // The destination is written before the walker is enabled, so it does not set off with the old
  // one.
  if (NextDestination && walker) walker->Destination = NextDestination;
  if (Animator* a = tasks::AnimatorOf(*this, *character, faults_)) a->SetApplyRootMotion(false);
  if (!walks) return;
  walker->SetEnabled(true);
  agent->SetEnabled(true);
}

void SafaiProgram::AgainOn() {
  SetTriggerVolume(true);
  Done = false;
  GetGameObject().SetActive(false);
}

void SafaiProgram::EnableObjects() {
  SetAllActive(Enables, true, "SafaiProgram.Enables");
}

void SafaiProgram::DisableObjects() {
  SetAllActive(Disables, false, "SafaiProgram.Disables");
}

}  // namespace hearth
