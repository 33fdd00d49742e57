// CatchMe: the catch zone of a running child (Me). The player touching it
// stops the child and counts a catch; the second catch completes the level.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class GameManager;

class CatchMe : public Component {
 public:
  Ref<GameManager> GM;
  Ref<GameObject> Me;  // the running child: navigation agent, NavMeshTest, Animator

  static void Register(TypeBuilder<CatchMe>& t);
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace hearth
