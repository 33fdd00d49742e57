// SafaiProgram: a cleaning stop for a family member who walks by navigation.
// The named character arriving is halted and plays the cleaning animation;
// after DelayTime it walks on (to NextDestination when set), and 4 s later
// the stop re-arms itself and switches itself off until something shows it again.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class SafaiProgram : public Component {
 public:
  AnimClip Clean;                   // may be empty; names the cleaning state
  Ref<GameObject> NextDestination;  // may be empty; where the character walks on to
  Ref<GameObject> Player;           // the character this stop is for (compared by name)
  bool Done = false;                // the stop is in use
  bool Pick = false;                // sets "tray" on entry
  bool Drop = false;                // clears "tray" on entry
  std::vector<Ref<GameObject>> Enables;
  std::vector<Ref<GameObject>> Disables;
  float DelayTime = 0.0f;  // seconds the character stays

  static void Register(TypeBuilder<SafaiProgram>& t);
  void OnTriggerEnter(GameObject& other) override;

  void EnableObjects();
  void DisableObjects();
  void AgainSafai();
  void AgainOn();

 private:
  void SetTriggerVolume(bool on);
  ReportOnce faults_;
};

}  // namespace hearth
