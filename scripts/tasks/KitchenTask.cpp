#include "scripts/tasks/KitchenTask.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/tasks/Reference.h"
#include "scripts/tasks/TaskRules.h"

namespace hearth {

void KitchenTask::Register(TypeBuilder<KitchenTask>& t) {
  t.Field("GM", &KitchenTask::GM)
      .Field("Ref", &KitchenTask::Ref)
      .Field("EnableObjects", &KitchenTask::EnableObjects)
      .Link()
      .Field("DisableObject", &KitchenTask::DisableObject)
      .Field("Dialogue", &KitchenTask::Dialogue)
      .Field("TaskAnim", &KitchenTask::TaskAnim)
      .Field("Temp", &KitchenTask::Temp)
      .Field("waitTime", &KitchenTask::waitTime)
      .Op("Enable", &KitchenTask::Enable)
      .Op("Disable", &KitchenTask::Disable)
      .Objective()
      .OnReached([](KitchenTask& c, LevelChain& chain) {
        if (c.Dialogue) chain.StartsTalk("ChatBox");
      });
}

void KitchenTask::Start() {
  GM = hearth::Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
  Ref = hearth::Ref<Reference>(Engine::Get().FindComponent<Reference>(true));
}

void KitchenTask::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (!GM) Start();  // entered before its first frame
  StartSequence(WaitforTask());
  tasks::HideMarker(*this, faults_);
  if (Dialogue)
    if (ChatBox* box = tasks::ChatBoxOf(*this, Ref, faults_)) box->LevelStatements();
  // On every entry, with or without a dialogue.
  if (GameManager* gm = faults_.Need(*this, GM, "KitchenTask.GM"))
    if (GameObject* slider = faults_.Need(*this, gm->PlayerControl, "GameManager.PlayerControl")) {
      if (auto* control = slider->GetComponent<PlayerControl>())
        control->abc();
      else
        faults_.ContentError(*this, slider->GetPath() + " has no PlayerControl");
    }
  if (TaskAnim.IsSet())
    if (Animator* a = tasks::AnimatorOf(*this, other, faults_)) a->Play(TaskAnim.name);
}

Sequence KitchenTask::WaitforTask() {
  co_await Wait(waitTime);
  Enable();
  Disable();
}

void KitchenTask::Enable() {
  SetAllActive(EnableObjects, true, "KitchenTask.EnableObjects");
}

void KitchenTask::Disable() {
  SetAllActive(DisableObject, false, "KitchenTask.DisableObject");
}

}  // namespace hearth
