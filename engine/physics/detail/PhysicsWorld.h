// PhysicsWorld: the engine's collision and rigid-body world over Bullet.
// Internal to engine/: scripts use the components of engine/physics/Physics.h.
// No Bullet type appears here (the world keeps them behind a pimpl).
//
// Contract:
// - Objects are added from an ObjectDef and live until Remove; an id that was
//   removed is refused by every call (asserts in debug, no effect in release).
// - Poses are world poses in metres. SetPose teleports (velocity kept).
// - Step(dt) advances the rigid bodies by one fixed step: gravity and the
//   forces added since the last step act for exactly this step, then linear
//   drag v <- v / (1 + drag*dt) is applied, then Bullet resolves contacts and
//   integrates positions.
// - CollectOverlaps lists the trigger overlaps at the current poses (shapes
//   that share interior; touching is not overlapping): pairs with
//   at least one trigger, at least one side moving (body, mover or a trigger
//   carried by one), and different owners.
// - RayTest and mover sweeps never see trigger volumes.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace hearth::detail {

enum class ShapeKind : uint8_t { ShapeKind_Box, ShapeKind_Sphere, ShapeKind_Capsule };

// One convex shape in its object's local axes, already scaled.
struct ShapeDef {
  ShapeKind kind = ShapeKind::ShapeKind_Box;
  glm::vec3 halfExtents{0.5f};  /// box: half size along each local axis, metres
  float radius = 0.5f;          /// sphere and capsule: radius, metres
  float height = 2.0f;          /// capsule: full height including both caps, metres
  int axis = 1;                 /// capsule: local axis 0 x, 1 y, 2 z
  glm::vec3 center{0.0f};       /// offset of the shape from the object origin, local axes, metres
};

struct Pose {
  glm::vec3 position{0.0f};                    /// metres, world
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  /// world
};

enum class WorldObjectKind : uint8_t {
  WorldObjectKind_Static,   // a solid collider that nothing simulates; scripts may move it
  WorldObjectKind_Trigger,  // a volume that reports overlaps and never blocks
  WorldObjectKind_Body,     // a rigid body, dynamic or kinematic
  WorldObjectKind_Mover,    // a character capsule moved by MoveMover
};

using WorldId = uint32_t;  // 0 is no object

struct ObjectDef {
  WorldObjectKind kind = WorldObjectKind::WorldObjectKind_Static;
  std::vector<ShapeDef>
      shapes;             /// at least one; several make a compound (movers: the first, a capsule)
  Pose pose;              /// initial world pose
  uint64_t key = 0;       /// caller's identity of this object, reported in overlaps and hits
  uint64_t owner = 0;     /// caller's identity of the scene object: one owner never overlaps itself
  bool moving = false;    /// triggers only: carried by a body or a mover
  float friction = 0.5f;  /// Coulomb friction coefficient, no unit, >= 0
  // Bodies only.
  float mass = 1.0f;          /// kilograms, > 0
  float drag = 0.0f;          /// linear drag, 1/second, >= 0
  float angularDrag = 0.05f;  /// angular drag, 1/second, >= 0
  bool kinematic = false;     /// moved by SetPose only; pushes dynamic bodies, feels nothing
  bool useGravity = true;
  bool freezeRotation = false;  /// contacts never turn the body
  glm::vec3 velocity{0.0f};     /// initial linear velocity, metres/second
};

struct OverlapPair {
  uint64_t trigger = 0;  // key of a trigger volume
  uint64_t other = 0;    // key of the object inside it (another trigger has the larger id)
  bool operator==(const OverlapPair&) const = default;
  auto operator<=>(const OverlapPair&) const = default;
};

struct RayHit {
  glm::vec3 point{0.0f};   /// world, metres
  glm::vec3 normal{0.0f};  /// unit, world
  float distance = 0.0f;   /// from the start, metres
  uint64_t key = 0;
};

enum MoverFlags : uint8_t {
  MoverFlags_None = 0,
  MoverFlags_Sides = 1,
  MoverFlags_Above = 2,
  MoverFlags_Below = 4,
};

struct MoverSettings {
  float slopeLimit = 45.0f;  /// steepest walkable slope, degrees
  float stepOffset = 0.3f;   /// highest step climbed without jumping, metres
  float skinWidth = 0.02f;   /// gap kept to every surface, metres
  bool wasGrounded = false;  /// steps are only climbed from the ground
};

struct MoveResult {
  glm::vec3 position{0.0f};  /// new world position of the capsule's centre, metres
  uint8_t flags = MoverFlags_None;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // [SECTION] Objects
  WorldId Add(const ObjectDef& def);
  void Remove(WorldId id);
  bool Contains(WorldId id) const;
  size_t GetObjectCount() const;
  void SetPose(WorldId id, const Pose& pose);
  Pose GetPose(WorldId id) const;
  void SetFriction(WorldId id, float friction);

  // [SECTION] Bodies (ignored for other kinds)
  void SetVelocity(WorldId id, glm::vec3 velocity);
  glm::vec3 GetVelocity(WorldId id) const;
  void SetAngularVelocity(WorldId id, glm::vec3 radiansPerSecond);
  glm::vec3 GetAngularVelocity(WorldId id) const;
  // Acts during the next Step only: velocity changes once by force * dt / mass.
  void AddForce(WorldId id, glm::vec3 newtons);
  void SetMass(WorldId id, float kilograms);
  void SetDrag(WorldId id, float drag);
  void SetAngularDrag(WorldId id, float drag);
  void SetKinematic(WorldId id, bool kinematic);
  void SetUseGravity(WorldId id, bool useGravity);
  void SetFreezeRotation(WorldId id, bool freeze);

  // [SECTION] Simulation
  void SetGravity(glm::vec3 metresPerSecondSquared) { gravity_ = metresPerSecondSquared; }
  glm::vec3 GetGravity() const { return gravity_; }
  void Step(float dt);
  // Appends the overlaps at the current poses, sorted.
  void CollectOverlaps(std::vector<OverlapPair>& out);

  // [SECTION] Queries
  // The first solid object on the segment from `from` to `to`.
  std::optional<RayHit> RayTest(glm::vec3 from, glm::vec3 to) const;
  // Every solid object the segment passes, nearest first.
  std::vector<RayHit> RayTestAll(glm::vec3 from, glm::vec3 to) const;
  // Moves a mover's capsule by `motion` with collide-and-slide against the
  // solid world, climbing steps up to stepOffset and sliding off slopes
  // steeper than slopeLimit. The mover's pose becomes the result.
  MoveResult MoveMover(WorldId id, glm::vec3 motion, const MoverSettings& settings);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace hearth::detail
