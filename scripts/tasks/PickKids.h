// PickKids: the pick-up place. The car driven into it is held (drag 5, the
// dashboard hidden) for 3 seconds while the screen fades; the son gets in
// (his scene object is switched off) and the next objective lights up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Sequence.h"

namespace hearth {

class GameManager;

class PickKids : public Component {
 public:
  Ref<GameObject> Next;  // the next objective
  Ref<GameManager> GM;

  static void Register(TypeBuilder<PickKids>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  Sequence PickingKids();
  bool used_ = false;  // a second report in the step that switched the zone off changes nothing
};

}  // namespace hearth
