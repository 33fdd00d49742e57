// PlayerRotate: the turn slider turns an object left or right at 50 degrees
// per second while it stands off centre.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class PlayerRotate : public Component {
 public:
  Ref<GameObject> CurrentPlayer;  // the object turned (scene-assigned)

  static void Register(TypeBuilder<PlayerRotate>& t);
  void Update() override;
  void abc();

 private:
  bool reported_ = false;
};

}  // namespace hearth
