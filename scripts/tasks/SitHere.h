// SitHere: a seat. The character it is for (by name) arriving is taken out of
// movement control; 1 s later an optional chair slides back and 1 s after
// that the character is put into the seat pose, and 1 s later the seated
// animation plays and the seat zone removes itself. After Delay whole
// seconds the zone's objects are switched, if the zone is still there.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class SitHere : public Component {
 public:
  AnimClip anim;                   // the seated state's name
  Ref<GameObject> temp;            // the character that sat down
  Ref<GameObject> SittingOnChair;  // the seat pose: position and rotation
  Ref<GameObject> Chair;           // may be empty; carries a ChairBack
  std::string SitterName;          // the object name of the character this seat is for
  Ref<GameObject> Player;          // the sitter, when it is the controlled member
  bool PlayerSit = false;          // for the controlled member (true) or a walker (false)
  std::vector<Ref<GameObject>> Enables;
  std::vector<Ref<GameObject>> Disables;
  int Delay = 0;  // whole seconds from entry to the switch step

  static void Register(TypeBuilder<SitHere>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

  void EnableObjects();
  void DisableObjects();

 private:
  Sequence SitNow();
  Sequence EnableDisable();
  ReportOnce faults_;
};

}  // namespace hearth
