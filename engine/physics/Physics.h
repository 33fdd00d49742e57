// Physics for scripts: colliders and trigger volumes, the character mover,
// rigid bodies, line tests and gravity. The simulation runs in fixed steps of
// 0.02 s of game time (frame step 3); see PhysicsSystem.h for the engine side.
//
// Index
// - [SECTION] Colliders            box, sphere, capsule; trigger volumes
// - [SECTION] CharacterController  the character mover
// - [SECTION] Rigidbody            mass, drag, kinematic flag, forces
// - [SECTION] Queries              line tests, gravity
//
// Contract:
// - A collider is in the world while it is enabled on an active object; an
//   object without a Rigidbody or CharacterController is static (scripts may
//   still move it: it follows its transform at every step).
// - Trigger volumes report to every component of both objects: enter on the
//   first step of overlap, stay on every later step, exit when the overlap
//   ends. Switching either collider off, deactivating or destroying either
//   object ends the contact without an exit; a new enter follows if they still
//   overlap when it comes back. At least one of the two objects must carry a
//   CharacterController or a Rigidbody (kinematic included).
// - Line tests and the character mover never see trigger volumes. They see
//   colliders where their objects stand now; edits of a collider's fields
//   (size, radius, isTrigger...) and of an object's scale take effect at the
//   next physics step.
#pragma once

#include <atomic>
#include <cstdint>
#include <glm/vec3.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace hearth {

// [SECTION] Colliders

enum class ColliderKind { ColliderKind_Box, ColliderKind_Sphere, ColliderKind_Capsule };

// Counts writes of collider fields (any thread: a loader may make colliders).
inline std::atomic<uint64_t> colliderEdits{0};
inline void NoteColliderEdit() {
  colliderEdits.fetch_add(1, std::memory_order_relaxed);
}

template <class T>
class ColliderField;
template <class U>
inline constexpr bool IsColliderField = false;
template <class T>
inline constexpr bool IsColliderField<ColliderField<T>> = true;

// A collider field that makes the shape (size, radius, centre, trigger
// flag...). It reads as its value; writing it notes an edit, so the physics
// step compares colliders with what it built only after something was written.
template <class T>
class ColliderField {
 public:
  using FieldValue = T;
  ColliderField(const T& value = T{}) : value_(value) {}  // implicit: reads and writes as a T
  ColliderField(const ColliderField&) = default;
  ColliderField& operator=(const T& value) {
    value_ = value;
    NoteColliderEdit();
    return *this;
  }
  ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
  operator const T&() const { return value_; }
  const T& Get() const { return value_; }

  // Arithmetic as the value's (glm's operators are templates, which a
  // conversion does not reach). The other operand is kept from being a field
  // in the template's parameters: clang before 16 looks at the return type
  // before a requires-clause and recurses on field op field.
#define HEARTH_COLLIDER_FIELD_OP(op)                                                     \
  template <class U, std::enable_if_t<!IsColliderField<U>, int> = 0>                     \
  friend auto operator op(const ColliderField& a, const U& b)                            \
      ->decltype(std::declval<const T&>() op b) {                                        \
    return a.value_ op b;                                                                \
  }                                                                                      \
  template <class U, std::enable_if_t<!IsColliderField<U>, int> = 0>                     \
  friend auto operator op(const U& b, const ColliderField& a)                            \
      ->decltype(b op std::declval<const T&>()) {                                        \
    return b op a.value_;                                                                \
  }
  HEARTH_COLLIDER_FIELD_OP(+)
  HEARTH_COLLIDER_FIELD_OP(-)
  HEARTH_COLLIDER_FIELD_OP(*)
  HEARTH_COLLIDER_FIELD_OP(/)
#undef HEARTH_COLLIDER_FIELD_OP

 private:
  T value_;
};

// A collider's shape in its object's local axes, before the object's scale.
struct ColliderShape {
  ColliderKind kind = ColliderKind::ColliderKind_Box;
  glm::vec3 size{1.0f};    // box: full size, metres
  float radius = 0.5f;     // sphere and capsule, metres
  float height = 2.0f;     // capsule: full height including both caps, metres
  int direction = 1;       // capsule axis: 0 x, 1 y, 2 z
  glm::vec3 center{0.0f};  // metres, local
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  // A trigger volume reports contacts and blocks nothing.
  ColliderField<bool> isTrigger = false;
  // Offset of the shape from the object's origin, local axes, metres.
  ColliderField<glm::vec3> center = glm::vec3(0.0f);
  // Navigation: a static solid collider marked walkable is floor of the
  // navmesh (its top); any other static solid collider is an obstacle unless
  // navObstacle is off (doors that open for walkers).
  bool walkable = false;
  bool navObstacle = true;

  virtual ColliderShape GetShape() const = 0;
  // Static (no Rigidbody or CharacterController on its object), solid, and in the world.
  bool IsStaticSolid() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  template <class C>
  static void RegisterColliderFields(TypeBuilder<C>& t) {
    t.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("walkable", &Collider::walkable)
        .Field("navObstacle", &Collider::navObstacle);
  }
};

class BoxCollider : public Collider {
 public:
  ColliderField<glm::vec3> size = glm::vec3(1.0f);  // metres, before the object's scale

  ColliderShape GetShape() const override;
  void OnLoaded() override;
  static void Register(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  ColliderField<float> radius = 0.5f;  // metres, times the object's largest scale

  ColliderShape GetShape() const override;
  void OnLoaded() override;
  static void Register(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
 public:
  ColliderField<float> radius = 0.5f;  // metres
  ColliderField<float> height = 2.0f;  // metres, both caps included
  ColliderField<int> direction = 1;    // 0 x, 1 y, 2 z (local)

  ColliderShape GetShape() const override;
  void OnLoaded() override;
  static void Register(TypeBuilder<CapsuleCollider>& t);
};

// [SECTION] CharacterController

enum CollisionFlags : uint8_t {
  CollisionFlags_None = 0,
  CollisionFlags_Sides = 1,
  CollisionFlags_Above = 2,
  CollisionFlags_Below = 4,
};

// The character mover: an upright capsule that Move() slides along the solid
// world. It climbs steps up to stepOffset from the ground, does not walk up
// slopes steeper than slopeLimit, and keeps skinWidth from every surface.
// Gravity is the caller's: a mover falls only as far as it is moved. It is a
// collider (solid, never a trigger): trigger volumes report it, line tests hit it.
class CharacterController : public Collider {
 public:
  CharacterController() { center = {0.0f, 1.0f, 0.0f}; }  // origin at the feet

  ColliderField<float> height = 2.0f;  // metres, both caps included
  ColliderField<float> radius = 0.5f;  // metres
  float slopeLimit = 45.0f;            // degrees
  float stepOffset = 0.3f;             // metres
  float skinWidth = 0.02f;             // metres

  // Moves by `motion` (world metres) with collide-and-slide; returns what it
  // touched. Does nothing (returns none) while off or on an inactive object.
  uint8_t Move(glm::vec3 motion);
  // Touched ground below in its last Move.
  bool IsGrounded() const { return (flags_ & CollisionFlags_Below) != 0; }
  uint8_t GetCollisionFlags() const { return flags_; }
  // Metres per second of its last Move.
  glm::vec3 GetVelocity() const { return velocity_; }

  ColliderShape GetShape() const override;
  void OnLoaded() override;
  static void Register(TypeBuilder<CharacterController>& t);

 private:
  uint8_t flags_ = CollisionFlags_None;
  glm::vec3 velocity_{0.0f};
};

// [SECTION] Rigidbody

// A body the simulation moves, made of the solid colliders on its own object.
// Each step: velocity += (gravity + force/mass) * dt, then v <- v / (1 + drag*dt),
// then contacts. A kinematic body follows its transform and pushes dynamic
// bodies; trigger volumes report it.
class Rigidbody : public Component {
 public:
  float GetMass() const { return mass_; }
  void SetMass(float kilograms);
  // Linear drag, per second (5 brakes a car to rest in about two seconds, 0.05 lets it roll).
  float GetDrag() const { return drag_; }
  void SetDrag(float drag);
  float GetAngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool GetUseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Contacts no longer turn the body.
  bool GetFreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  // Coulomb friction against what it touches (multiplied by the other side's 0.5).
  float GetFriction() const { return friction_; }
  void SetFriction(float friction);

  // Metres per second; a kinematic body reads zero unless moved by a step.
  glm::vec3 GetVelocity() const;
  void SetVelocity(glm::vec3 velocity);
  // Radians per second.
  glm::vec3 GetAngularVelocity() const;
  void SetAngularVelocity(glm::vec3 velocity);
  // Newtons, acting for the next physics step only: the velocity changes
  // once by force * 0.02 / mass. Ignored on kinematic bodies and off the world.
  void AddForce(glm::vec3 force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLoaded() override;
  static void Register(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsSystem;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  float friction_ = 0.5f;
  glm::vec3 velocity_{0.0f};  // kept while the body is out of the world
  glm::vec3 angularVelocity_{0.0f};
};

// [SECTION] Queries

struct RaycastHit {
  glm::vec3 point{0.0f};   // world, metres
  glm::vec3 normal{0.0f};  // unit, pointing out of what was hit
  float distance = 0.0f;   // from the start, metres
  Ref<GameObject> object;  // the collider's object
};

class Physics {
 public:
  // The first solid collider on the segment from `start` to `end`.
  static bool Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit);
  static bool Linecast(glm::vec3 start, glm::vec3 end);
  // Every solid collider the segment passes, nearest first.
  static std::vector<RaycastHit> LinecastAll(glm::vec3 start, glm::vec3 end);
  static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                      float maxDistance = 1000.0f);
  // Metres per second squared; the project setting `gravity` of build.yaml, default (0, -9.81, 0).
  static glm::vec3 GetGravity();
  static void SetGravity(glm::vec3 gravity);
};

}  // namespace hearth
