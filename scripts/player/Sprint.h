// Sprint: two buttons that force a member's sprint flag on or off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Sprint : public Component {
 public:
  Ref<GameObject> Player;

  static void Register(TypeBuilder<Sprint>& t);
  // Both write the speed 4; they differ only in the flag (the next sprint's end restores
  // walkSpeed).
  void Fast();
  void Slow();

 private:
  void Set(bool sprint);
};

}  // namespace hearth
