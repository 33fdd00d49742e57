/*
 * Splits a tray task into an entry and one delayed call. OnTriggerEnter sets the carrying pose and
 * remembers who entered; EnableDisables runs DelayTime later, ends the pose if this is a put-down
 * zone, switches the objects and removes the zone.
 */
#include "scripts/tasks/PickTray.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/render/Particles.h"
#include "engine/scenes/LevelChain.h"
#include "scripts/tasks/TaskRules.h"

namespace hearth {

void PickTray::Register(TypeBuilder<PickTray>& t) {
  t.Field("Next", &PickTray::Next)
      .Link()
      .Needed()
      .Field("EnableObjects", &PickTray::EnableObjects)
      .Link()
      .Field("DisableObjects", &PickTray::DisableObjects)
      .Off()
      .Field("DelayTime", &PickTray::DelayTime)
      .Wait()
      .Field("DropTray", &PickTray::DropTray)
      .Field("Character", &PickTray::Character)
      .Op("Enables", &PickTray::Enables)
      .Op("Disables", &PickTray::Disables)
      .Op("EnableDisables", &PickTray::EnableDisables)
      .Objective("task")
      .Checks([](PickTray& c, LevelChain& chain) {
        chain.OnThenOff(c.EnableObjects, c.DisableObjects, "PickTray.EnableObjects",
                        "PickTray.DisableObjects");
      });
}

void PickTray::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  // Kept because the delayed call takes no argument and must find the same character again.
  Character = Ref<GameObject>(&other);
  // A put-down zone too: the pose stays until the delay ends.
  if (Animator* a = tasks::AnimatorOf(*this, other, faults_)) a->SetBool("tray", true);
  Invoke("EnableDisables", DelayTime);
}

void PickTray::EnableDisables() {
  // With DelayTime 1.5 a put-down zone holds the pose for 1.5 s; a pick-up zone leaves it on.
  if (DropTray)
    if (GameObject* character = faults_.Need(*this, Character, "PickTray.Character"))
      if (Animator* a = tasks::AnimatorOf(*this, *character, faults_)) a->SetBool("tray", false);
  ParticleBurst::PlayCue(GetGameObject(), "done");  // the tray picked up or put down: a tick
  SetActiveIfAssigned(Next, true, "PickTray.Next");
  Enables();
  Disables();
  // Comes last because the steps above still read this zone's fields.
  Destroy(GetGameObject());
}

void PickTray::Enables() {
  SetAllActive(EnableObjects, true, "PickTray.EnableObjects");
}

void PickTray::Disables() {
  SetAllActive(DisableObjects, false, "PickTray.DisableObjects");
}

}  // namespace hearth
