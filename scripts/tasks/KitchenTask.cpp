/*
 * Runs a task zone from a trigger entry by the player. OnTriggerEnter does the immediate part
 * itself (marker, dialogue line, slider, animation), while the WaitforTask sequence sleeps for
 * waitTime and then switches the two object lists. Both paths share GM and Ref, which Start looks
 * up. Registration also describes the zone to the level chain and checks there that the task does
 * not switch itself off before a talk zone beneath it can be entered.
 */
#include "scripts/tasks/KitchenTask.h"

#include <sstream>

#include "engine/animation/Animation.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/hub/Engine.h"
#include "engine/render/Particles.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/level/GameManager.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/tasks/Reference.h"
#include "scripts/tasks/TaskRules.h"

namespace hearth {

namespace {

// A part of the task that starts a talk when entered (a talk zone), or nullptr.
const GameObject* HeldTalkZone(const GameObject& task) {
  // Searches depth first and tests a child's own components before going below it. The components
  // of the task object itself are not looked at, only those of its descendants.
  for (const GameObject* child : task.GetChildren()) {
    for (const auto& c : child->GetComponentList())
      if (c->GetType() && c->GetType()->chain.kind == "talk") return child;
    if (const GameObject* deeper = HeldTalkZone(*child)) return deeper;
  }
  return nullptr;
}

}  // namespace

void KitchenTask::Register(TypeBuilder<KitchenTask>& t) {
  t.Field("GM", &KitchenTask::GM)
      .Field("Ref", &KitchenTask::Ref)
      .Field("EnableObjects", &KitchenTask::EnableObjects)
      .Link()
      .Field("DisableObject", &KitchenTask::DisableObject)
      .Off()
      .Field("Dialogue", &KitchenTask::Dialogue)
      .Field("TaskAnim", &KitchenTask::TaskAnim)
      .Field("Temp", &KitchenTask::Temp)
      .Field("waitTime", &KitchenTask::waitTime)
      .Wait()
      .Op("Enable", &KitchenTask::Enable)
      .Op("Disable", &KitchenTask::Disable)
      .Objective("task")
      // A talk zone the task holds is entered at the earliest in the physics
      // step after the task's own: a shorter wait switches the task, and the
      // talk zone with it, off first.
      .Checks([](KitchenTask& c, LevelChain& chain) {
        chain.OnThenOff(c.EnableObjects, c.DisableObject, "KitchenTask.EnableObjects",
                        "KitchenTask.DisableObject");
        // Only a wait shorter than one physics step can cut the talk off: 0 goes on to the search,
        // 0.5 returns here.
        if (c.waitTime >= GameClock::kFixedStep) return;
        const GameObject& self = c.GetGameObject();
        bool offsItself = false;
        // Switching off a parent takes the zone with it, so each listed object is compared with
        // the zone and its whole parent line. For a zone at Kitchen/Tasks/Wash, listing Tasks
        // counts as well as Wash. An empty entry matches nothing.
        for (const auto& off : c.DisableObject)
          for (const GameObject* o = &self; o && !offsItself; o = o->GetParent())
            offsItself = o == off.Get();
        if (!offsItself) return;
        const GameObject* talk = HeldTalkZone(self);
        if (!talk) return;
        std::ostringstream wait;
        wait << c.waitTime;
        chain.Fault("waitTime",
                    "KitchenTask.waitTime is " + wait.str() +
                        " s: the task switches itself off (DisableObject) before the talk zone "
                        "it holds, " +
                        talk->GetPath() +
                        ", can be entered, at the earliest one physics step (0.02 s) later");
      })
      .OnReached([](KitchenTask& c, LevelChain& chain) {
        if (c.Dialogue) chain.StartsTalk("ChatBox");
      });
}

void KitchenTask::Start() {
  // The namespace is spelled out because the member named Ref hides the template inside this
  // class.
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
  ParticleBurst::PlayCue(GetGameObject(), "done");  // the chore's tick
  // The on-list goes first, so an object in both lists ends up off.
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
