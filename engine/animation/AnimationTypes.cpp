#include "engine/animation/Animation.h"
#include "engine/animation/Face.h"
#include "engine/animation/StatePose.h"
#include "engine/core/Registry.h"

namespace hearth {

// State machines and clip animation. InstallAnimationSystem is defined with
// the system (Animation.cpp).
void RegisterAnimationTypes() {
  Registry& r = Registry::Get();
  r.Register<Animator>("Animator");
  r.Register<Animation>("Animation");
  r.Register<StatePose>("StatePose");
  r.Register<Face>("Face");
}

}  // namespace hearth
