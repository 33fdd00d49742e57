/*
 * Runs a task zone on two timers that both start at the player's entry: WaitforTask switches the
 * first pair of object lists after waitTime, and LateEnables and LateDisables switch the second
 * pair after LateWaitTime. The entry itself hides the joystick, advances the talk or sends the
 * walkers, and starts the animation. What the entry changes is undone later by other methods:
 * LateEnables brings the joystick back when there is no dialogue, LateDisables ends root motion,
 * and RideAgain releases the car's brake.
 */
#include "scripts/tasks/PerformTask.h"

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Particles.h"
#include "engine/scenes/LevelChain.h"
#include "engine/ui/Widgets.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/Reference.h"
#include "scripts/tasks/TaskRules.h"

namespace hearth {

void PerformTask::AIWalk::RegisterRecord(RecordBuilder<AIWalk>& r) {
  r.Field("Model", &AIWalk::Model).Field("Destination", &AIWalk::Destination);
}

void PerformTask::Register(TypeBuilder<PerformTask>& t) {
  t.Field("GM", &PerformTask::GM)
      .Field("Ref", &PerformTask::Ref)
      .Field("EnableObjects", &PerformTask::EnableObjects)
      .Link()
      .Field("DisableObject", &PerformTask::DisableObject)
      .Off()
      .Field("LateEnableObjects", &PerformTask::LateEnableObjects)
      .Link()
      .Field("LateDisableObject", &PerformTask::LateDisableObject)
      .Off()
      .Field("Dialogue", &PerformTask::Dialogue)
      .Field("TaskAnim", &PerformTask::TaskAnim)
      .Field("OnCar", &PerformTask::OnCar)
      .Field("waitTime", &PerformTask::waitTime)
      .Wait()
      .Field("LateWaitTime", &PerformTask::LateWaitTime)
      .Wait()
      .Field("WalkAfterTalk", &PerformTask::WalkAfterTalk)
      .Field("TempPlayer", &PerformTask::TempPlayer)
      .Field("WalkModels", &PerformTask::WalkModels)
      .Op("Enable", &PerformTask::Enable)
      .Op("Disable", &PerformTask::Disable)
      .Op("LateEnables", &PerformTask::LateEnables)
      .Op("LateDisables", &PerformTask::LateDisables)
      .Op("RideAgain", &PerformTask::RideAgain)
      .Objective("task")
      // Each wait ends by switching its lists, the on-list first.
      .Checks([](PerformTask& c, LevelChain& chain) {
        chain.OnThenOff(c.EnableObjects, c.DisableObject, "PerformTask.EnableObjects",
                        "PerformTask.DisableObject");
        chain.OnThenOff(c.LateEnableObjects, c.LateDisableObject, "PerformTask.LateEnableObjects",
                        "PerformTask.LateDisableObject");
      })
      .OnReached([](PerformTask& c, LevelChain& chain) {
        if (c.OnCar) chain.Drives();
        if (c.Dialogue) chain.StartsTalk("ChatBox");
      });
}

void PerformTask::Start() {
  GM = hearth::Ref<GameManager>(Engine::Get().FindComponent<GameManager>(true));
  Ref = hearth::Ref<Reference>(Engine::Get().FindComponent<Reference>(true));
}

// Repeats the lookup on demand and returns null after reporting when nothing is found, so callers
// test the result before using it.
GameManager* PerformTask::Manager() {
  // A zone switched on in this frame may be entered before its first frame starts it.
  if (!GM) Start();
  if (!GM) faults_.ContentError(*this, "PerformTask: the scene has no GameManager");
  return GM.Get();
}

void PerformTask::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* gm = Manager();
  if (gm)
    if (GameObject* joystick = faults_.Need(*this, gm->Joystick, "GameManager.Joystick"))
      joystick->SetActive(false);
  StartSequence(WaitforTask());
  // Counted from the entry, not from the end of waitTime. With waitTime 3 and LateWaitTime 5 the
  // second set switches 2 s after the first; with LateWaitTime 1 it switches 2 s before it.
  Invoke("LateEnables", LateWaitTime);
  Invoke("LateDisables", LateWaitTime);
  tasks::HideMarker(*this, faults_);
  if (Dialogue) {
    if (ChatBox* box = tasks::ChatBoxOf(*this, Ref, faults_)) box->LevelStatements();
  } else if (WalkAfterTalk) {
    SendWalkers();
  }
  // After the line: on a talk of one line the walk waits for the next talk's last line.
  if (WalkAfterTalk) HandWalkersToTheTalk();
  if (TaskAnim.IsSet()) {
    if (Animator* a = tasks::AnimatorOf(*this, other, faults_)) {
      a->Play(TaskAnim.name);
      // Root motion lets the clip itself move the character. LateDisables has to end it, and as a
      // delayed call without arguments it finds the character through TempPlayer.
      a->SetApplyRootMotion(true);
    }
    TempPlayer = hearth::Ref<GameObject>(&other);
  }
}

// Starts the walk at once, for a zone without dialogue. An entry lacking its model or walking
// components is skipped, so the remaining characters still go.
void PerformTask::SendWalkers() {
  for (size_t i = 0; i < WalkModels.size(); ++i) {
    AIWalk& entry = WalkModels[i];
    GameObject* model = entry.Model.Get();
    if (!model) {
      faults_.ContentError(*this, "PerformTask.WalkModels[" + std::to_string(i) + "] has no Model");
      continue;
    }
    NavMeshTest* walker = nullptr;
    NavMeshAgent* agent = nullptr;
    if (!tasks::WalkerOf(*this, *model, walker, agent, faults_)) continue;
    // The destination is set before the components are enabled, so the walker already has its
    // target when it begins to run.
    walker->Destination = entry.Destination;
    agent->SetEnabled(true);
    walker->SetEnabled(true);
  }
}

// Prepares the walk that follows a talk: the chat box gets its flag, and the walkers get their
// destinations. Only with a dialogue are the models also put into the box's list; otherwise
// SendWalkers has already dealt with them.
void PerformTask::HandWalkersToTheTalk() {
  ChatBox* box = tasks::ChatBoxOf(*this, Ref, faults_);
  if (!box) return;
  box->WalkAfterChat = true;
  for (size_t i = 0; i < WalkModels.size(); ++i) {
    AIWalk& entry = WalkModels[i];
    GameObject* model = entry.Model.Get();
    if (!model) continue;  // reported when the walkers are sent
    if (auto* walker = model->GetComponent<NavMeshTest>())
      walker->Destination = entry.Destination;
    else
      faults_.ContentError(*this, model->GetPath() + " has no NavMeshTest to walk with");
    if (!Dialogue) continue;
    // The box's list is filled by index and not grown here. With 2 slots and 3 walkers, entries 0
    // and 1 are written and entry 2 is reported.
    if (i < box->Models.size())
      box->Models[i] = entry.Model;
    else
      faults_.ContentError(*this, "ChatBox.Models has " + std::to_string(box->Models.size()) +
                                      " entries, fewer than PerformTask.WalkModels (" +
                                      std::to_string(WalkModels.size()) + ")");
  }
}

Sequence PerformTask::WaitforTask() {
  co_await Wait(waitTime);
  if (OnCar) {
    SetCarDrag(6.0f);
    if (GameManager* gm = Manager())
      if (Canvas* dashboard = faults_.Need(*this, gm->DriveCanvas, "GameManager.DriveCanvas"))
        dashboard->SetEnabled(false);
    // The release is counted from the braking, not from the entry: with waitTime 1 the drag is 6
    // from 1 s and 0.05 from 3 s.
    Invoke("RideAgain", 2.0);
  }
  ParticleBurst::PlayCue(GetGameObject(), "done");  // the chore's tick
  Enable();
  Disable();
}

// Serves both the braking and the release. Without a manager, a car or its Rigidbody the drag
// stays as it was.
void PerformTask::SetCarDrag(float drag) {
  GameManager* gm = Manager();
  GameObject* car = gm ? faults_.Need(*this, gm->Car, "GameManager.Car") : nullptr;
  if (!car) return;
  if (auto* body = car->GetComponent<Rigidbody>())
    body->SetDrag(drag);
  else
    faults_.ContentError(*this, car->GetPath() + " has no Rigidbody");
}

void PerformTask::Enable() {
  SetAllActive(EnableObjects, true, "PerformTask.EnableObjects");
}

void PerformTask::Disable() {
  SetAllActive(DisableObject, false, "PerformTask.DisableObject");
}

void PerformTask::LateEnables() {
  // With a dialogue the joystick comes back when the dialogue box closes.
  if (!Dialogue)
    if (GameManager* gm = Manager())
      if (GameObject* joystick = faults_.Need(*this, gm->Joystick, "GameManager.Joystick"))
        joystick->SetActive(true);
  // Outside the dialogue test, so the late objects appear in either case.
  SetAllActive(LateEnableObjects, true, "PerformTask.LateEnableObjects");
}

// Root motion is ended only if this zone has an animation and an entering character was stored;
// the late off-list is switched regardless.
void PerformTask::LateDisables() {
  if (TaskAnim.IsSet())
    if (GameObject* player = TempPlayer.Get())
      if (Animator* a = tasks::AnimatorOf(*this, *player, faults_)) a->SetApplyRootMotion(false);
  SetAllActive(LateDisableObject, false, "PerformTask.LateDisableObject");
}

void PerformTask::RideAgain() {
  SetCarDrag(0.05f);
}

}  // namespace hearth
