// PickMe: the zone that starts a level-statement talk. When the player walks
// in it shows the next line, centres the forward slider and removes itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;
class Reference;

class PickMe : public Component {
 public:
  hearth::Ref<Reference> Ref;   // the object that carries L1Statements
  hearth::Ref<GameManager> GM;  // found at scene start

  static void Register(TypeBuilder<PickMe>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace hearth
