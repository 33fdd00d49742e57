// PerformTask: the general household task zone. The controlled member
// entering it hides the joystick, plays the task's animation, shows the next
// dialogue line and can send other characters walking; after waitTime the
// zone's objects are switched (and, from the car, the car is braked for 2 s),
// and after LateWaitTime a second set, with the joystick back when there was
// no dialogue.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class GameManager;
class Reference;

class PerformTask : public Component {
 public:
  // A character that walks to a destination by navigation.
  struct AIWalk {
    Ref<GameObject> Model;        // carries a NavMeshAgent and a NavMeshTest
    Ref<GameObject> Destination;  // where it walks
    static void RegisterRecord(RecordBuilder<AIWalk>& r);
    static const char* RecordName() { return "PerformTask.AIWalk"; }
  };

  hearth::Ref<GameManager> GM;  // found at scene start
  hearth::Ref<Reference> Ref;   // the scene's one Reference, found at scene start
  std::vector<hearth::Ref<GameObject>> EnableObjects;
  std::vector<hearth::Ref<GameObject>> DisableObject;
  std::vector<hearth::Ref<GameObject>> LateEnableObjects;
  std::vector<hearth::Ref<GameObject>> LateDisableObject;
  bool Dialogue = false;  // shows the next line of the current talk
  AnimClip TaskAnim;      // may be empty; the entering character plays the state of this name
  bool OnCar = false;     // done from the car: braked at waitTime, released 2 s later
  float waitTime = 0.0f;
  float LateWaitTime = 0.0f;
  bool WalkAfterTalk = false;  // the WalkModels walk to their destinations
  hearth::Ref<GameObject> TempPlayer;
  std::vector<AIWalk> WalkModels;

  static void Register(TypeBuilder<PerformTask>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

  void Enable();
  void Disable();
  void LateEnables();
  void LateDisables();
  void RideAgain();

 private:
  Sequence WaitforTask();
  void SendWalkers();
  void HandWalkersToTheTalk();
  GameManager* Manager();
  void SetCarDrag(float drag);

  ReportOnce faults_;
};

}  // namespace hearth
