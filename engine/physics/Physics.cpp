/*
 * Connects the collider, mover and rigid body components, and the line tests, to the running
 * PhysicsSystem. Components hold the settings; enabling attaches them to the system, which builds
 * its world objects from those settings, and disabling or destroying detaches them. Rigidbody
 * setters store the value first and then push it to the live body. Each call looks the system up
 * again, so without one the settings still store, while line tests find nothing and forces are
 * dropped.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Numbers.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace hearth {

// [SECTION] Colliders

bool Collider::IsStaticSolid() const {
  // The mover is itself a Collider, so it is ruled out by type here, before the object's other
  // components are looked at.
  if (isTrigger || !IsActiveAndEnabled() || dynamic_cast<const CharacterController*>(this))
    return false;
  // As the physics world sees it: a switched-off body or mover leaves its colliders static.
  const GameObject& o = GetGameObject();
  const Rigidbody* body = o.GetComponent<Rigidbody>();
  const CharacterController* mover = o.GetComponent<CharacterController>();
  return !(body && body->IsEnabled()) && !(mover && mover->IsEnabled());
}

void Collider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->Attach(*this);
}

void Collider::OnDisable() {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->Detach(*this);
}

// Detaching a collider that OnDisable already detached is harmless: the system finds no record, or
// nothing of this collider left in it.
void Collider::OnDestroy() {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->Detach(*this);
}

ColliderShape BoxCollider::GetShape() const {
  return {.kind = ColliderKind::ColliderKind_Box, .size = size, .center = center};
}

void BoxCollider::OnLoaded() {
  // A size of (-2, 1, 1) loads as (2, 1, 1). The assignment goes through ColliderField, so it also
  // counts as a collider edit.
  size = glm::abs(size.Get());
}

void BoxCollider::Register(TypeBuilder<BoxCollider>& t) {
  RegisterColliderFields(t);
  t.Field("size", &BoxCollider::size);
}

ColliderShape SphereCollider::GetShape() const {
  return {.kind = ColliderKind::ColliderKind_Sphere, .radius = radius, .center = center};
}

void SphereCollider::OnLoaded() {
  radius = AtLeast(radius.Get(), 0.0f);
}

void SphereCollider::Register(TypeBuilder<SphereCollider>& t) {
  RegisterColliderFields(t);
  t.Field("radius", &SphereCollider::radius);
}

ColliderShape CapsuleCollider::GetShape() const {
  return {.kind = ColliderKind::ColliderKind_Capsule,
          .radius = radius,
          .height = height,
          .direction = direction,
          .center = center};
}

void CapsuleCollider::OnLoaded() {
  radius = AtLeast(radius.Get(), 0.0f);
  // Needs the radius already clamped, since both caps must fit: radius 0.8 with height 1 gives
  // height 1.6, which is a sphere.
  height = std::max(height.Get(), 2.0f * radius);
  if (direction < 0 || direction > 2) {
    World::Get().ReportContentError(
        "CapsuleCollider.direction must be 0 (x), 1 (y) or 2 (z); using 1");
    // Applies to loaded values only. A direction written later by a script is clamped to 0..2 when
    // the shape is built, so 5 loads as 1 but acts as 2 when set at run time.
    direction = 1;
  }
}

void CapsuleCollider::Register(TypeBuilder<CapsuleCollider>& t) {
  RegisterColliderFields(t);
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

// [SECTION] CharacterController

uint8_t CharacterController::Move(glm::vec3 motion) {
  PhysicsSystem* s = PhysicsSystem::Find();
  if (!s) return CollisionFlags_None;
  // The system reads the previous flags_ through IsGrounded() during the call, so they are
  // replaced only once it returns. velocity_ is written through the reference, and is zero if the
  // move is refused.
  flags_ = s->Move(*this, motion, velocity_);
  return flags_;
}

ColliderShape CharacterController::GetShape() const {
  // Leaves center out: the system adds it, scaled, to the object's position without turning it,
  // which keeps the capsule upright however the object is rotated.
  return {.kind = ColliderKind::ColliderKind_Capsule,
          .radius = radius,
          .height = height,
          .direction = 1};
}

void CharacterController::OnLoaded() {
  isTrigger = false;
  radius = AtLeast(radius.Get(), 0.01f);
  height = std::max(height.Get(), 2.0f * radius);
  slopeLimit = Between(slopeLimit, 0.0f, 90.0f);
  stepOffset = AtLeast(stepOffset, 0.0f);
  skinWidth = AtLeast(skinWidth, 0.001f);
}

void CharacterController::Register(TypeBuilder<CharacterController>& t) {
  // Registers center by itself instead of calling RegisterColliderFields, so isTrigger and the
  // navigation flags are not loadable fields of a mover.
  t.Field("center", &CharacterController::center)
      .Field("height", &CharacterController::height)
      .Field("radius", &CharacterController::radius)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth);
}

// [SECTION] Rigidbody

namespace {
// Changes a live body in place, without a rebuild. A body outside the world is skipped here and
// takes its stored fields when it is next built.
void Apply(Rigidbody& body) {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->ApplySettings(body);
}
}  // namespace

void Rigidbody::SetMass(float kilograms) {
  // Written as a negation so that NaN is refused along with zero and negative masses; the old mass
  // stays.
  if (!(kilograms > 0.0f)) {
    World::Get().ReportContentError("a rigid body's mass must be above 0");
    return;
  }
  mass_ = kilograms;
  Apply(*this);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = AtLeast(drag, 0.0f);
  Apply(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = AtLeast(drag, 0.0f);
  Apply(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  // Turning a live body kinematic also zeroes both of its stored velocities.
  Apply(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  Apply(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  Apply(*this);
}

void Rigidbody::SetFriction(float friction) {
  friction_ = AtLeast(friction, 0.0f);
  Apply(*this);
}

glm::vec3 Rigidbody::GetVelocity() const {
  PhysicsSystem* s = PhysicsSystem::Find();
  return s ? s->GetVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
  // Kinematic bodies ignore the write on both paths. The system also stores the value in
  // velocity_, so a body not yet in the world starts with it.
  if (PhysicsSystem* s = PhysicsSystem::Find())
    s->SetVelocity(*this, velocity);
  else if (!isKinematic_)
    velocity_ = velocity;
}

glm::vec3 Rigidbody::GetAngularVelocity() const {
  PhysicsSystem* s = PhysicsSystem::Find();
  return s ? s->GetAngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
  if (PhysicsSystem* s = PhysicsSystem::Find())
    s->SetAngularVelocity(*this, velocity);
  else if (!isKinematic_)
    angularVelocity_ = velocity;
}

void Rigidbody::AddForce(glm::vec3 force) {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->AddForce(*this, force);
}

void Rigidbody::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->Attach(*this);
}

void Rigidbody::OnDisable() {
  // Detaching copies the live linear and angular velocity into the fields first, so a body enabled
  // again resumes with them.
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->Detach(*this);
}

void Rigidbody::OnDestroy() {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->Detach(*this);
}

void Rigidbody::OnLoaded() {
  if (!(mass_ > 0.0f)) {
    World::Get().ReportContentError("Rigidbody.mass must be above 0; using 1");
    mass_ = 1.0f;
  }
  drag_ = AtLeast(drag_, 0.0f);
  angularDrag_ = AtLeast(angularDrag_, 0.0f);
  friction_ = AtLeast(friction_, 0.0f);
}

void Rigidbody::Register(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("freezeRotation", &Rigidbody::freezeRotation_)
      .Field("friction", &Rigidbody::friction_)
      .Field("velocity", &Rigidbody::velocity_);
}

// [SECTION] Queries

bool Physics::Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit) {
  PhysicsSystem* s = PhysicsSystem::Find();
  std::optional<RaycastHit> found = s ? s->Linecast(start, end) : std::nullopt;
  if (!found) return false;
  // The caller's hit is written only on success; a miss leaves it untouched.
  hit = *found;
  return true;
}

bool Physics::Linecast(glm::vec3 start, glm::vec3 end) {
  RaycastHit ignored;
  return Linecast(start, end, ignored);
}

std::vector<RaycastHit> Physics::LinecastAll(glm::vec3 start, glm::vec3 end) {
  PhysicsSystem* s = PhysicsSystem::Find();
  return s ? s->LinecastAll(start, end) : std::vector<RaycastHit>{};
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance) {
  float length = glm::length(direction);
  if (length < 1e-6f || !(maxDistance > 0.0f)) return false;
  // Only the heading of direction counts: (0, 0, 2) with maxDistance 10 ends 10 m along z.
  // maxDistance must be finite, because Linecast finds nothing for a non-finite end point.
  return Linecast(origin, origin + direction / length * maxDistance, hit);
}

glm::vec3 Physics::GetGravity() {
  PhysicsSystem* s = PhysicsSystem::Find();
  return s ? s->GetGravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(glm::vec3 gravity) {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->SetGravity(gravity);
}

}  // namespace hearth
