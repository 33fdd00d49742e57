// NavMeshTest, the walker: while on, it steers the character's navigation
// agent to Destination with the walk (or, in level 8, run) animation, and
// switches itself and the agent off on arrival, between 1 and 2 units away.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class NavMeshAgent;
class GameManager;

class NavMeshTest : public Component {
 public:
  Ref<NavMeshAgent> agent;
  Ref<GameObject> Destination;  // followed every frame: moving it redirects the walk
  float distance =
      0.0f;  // straight-line distance to Destination, written every frame (not for the dog)
  Ref<GameObject> temp;
  Ref<GameManager> GM;
  bool dog = false;  // the dog only steers: no animation, never switches off

  static void Register(TypeBuilder<NavMeshTest>& t);
  void Start() override;
  void Update() override;

 private:
  bool reported_ = false;
};

}  // namespace hearth
