#include "engine/physics/PhysicsSystem.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"

namespace hearth {

// Colliders, trigger volumes, the character mover and rigid bodies.
// InstallPhysicsSystem is defined with the system (PhysicsSystem.cpp).
void RegisterPhysicsTypes() {
  Registry& r = Registry::Get();
  r.Register<BoxCollider>("BoxCollider");
  r.Register<SphereCollider>("SphereCollider");
  r.Register<CapsuleCollider>("CapsuleCollider");
  r.Register<CharacterController>("CharacterController");
  r.Register<Rigidbody>("Rigidbody");
}

}  // namespace hearth
