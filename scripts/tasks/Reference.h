// Reference: marks the scene object that carries the dialogue boxes (ChatBox,
// L1Statements). Task scripts find the scene's one Reference by type and reach
// the boxes as components of the same object. It has no behaviour.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class Reference : public Component {
 public:
  Ref<GameManager> GM;  // kept; nothing sets or reads it

  static void Register(TypeBuilder<Reference>& t);
};

}  // namespace hearth
