// KitchenTask: a reduced household task zone. The controlled member entering
// it plays the task's animation (root motion untouched), shows the next
// dialogue line and has the forward/back slider centred; after waitTime the
// zone's objects are switched.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class GameManager;
class Reference;

class KitchenTask : public Component {
 public:
  hearth::Ref<GameManager> GM;  // found at scene start
  hearth::Ref<Reference> Ref;   // the scene's one Reference, found at scene start
  std::vector<hearth::Ref<GameObject>> EnableObjects;
  std::vector<hearth::Ref<GameObject>> DisableObject;
  bool Dialogue = false;
  AnimClip TaskAnim;             // may be empty
  hearth::Ref<GameObject> Temp;  // kept for the scene; nothing reads it
  float waitTime = 0.0f;

  static void Register(TypeBuilder<KitchenTask>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

  void Enable();
  void Disable();

 private:
  Sequence WaitforTask();
  ReportOnce faults_;
};

}  // namespace hearth
