// HideMe: a zone that takes away any family member the player does not
// control (tag "OtherPlayers") that walks into it, as into a room off-stage.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class HideMe : public Component {
 public:
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace hearth
