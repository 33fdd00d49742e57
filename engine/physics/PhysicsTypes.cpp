#include "engine/EngineTypes.h"

namespace hearth {

// Filled in with the colliders, trigger volumes, character mover and rigid bodies.
void RegisterPhysicsTypes() {}
void InstallPhysicsSystem(Engine&) {}

}  // namespace hearth
