// The pieces the files of PhysicsWorld share: Bullet's collision groups,
// conversions between glm and Bullet, the world's entry for one object and the
// world's private state. Internal to engine/physics/detail: it may use Bullet
// and the physics world's own headers, and nothing else of the engine.
#pragma once

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/SolidOverlap.h"
#include "engine/physics/detail/StepWorld.h"

namespace hearth::detail {

namespace bullet {

// Collision groups. Bullet pairs two objects when each one's group is in the
// other's mask, so static-static and trigger-trigger pairs never reach the
// narrow phase, and queries (rays, mover sweeps) never see trigger volumes.
enum Group : int {
  Group_Static = 1 << 6,
  Group_Trigger = 1 << 7,         // a trigger nothing carries
  Group_Dynamic = 1 << 8,         // a dynamic rigid body
  Group_Kinematic = 1 << 9,       // a kinematic rigid body or a mover
  Group_MovingTrigger = 1 << 10,  // a trigger carried by a body or a mover
  Group_Query = 1 << 11,
};
constexpr int kSolidForQueries = Group_Static | Group_Dynamic | Group_Kinematic;

inline int MaskOf(int group) {
  switch (group) {
    case Group_Static:
      return Group_Dynamic | Group_MovingTrigger | Group_Query;
    case Group_Trigger:
      return Group_Dynamic | Group_Kinematic | Group_MovingTrigger;
    case Group_Dynamic:
      return Group_Static | Group_Trigger | Group_Dynamic | Group_Kinematic | Group_MovingTrigger |
             Group_Query;
    case Group_Kinematic:
      return Group_Trigger | Group_Dynamic | Group_MovingTrigger | Group_Query;
    case Group_MovingTrigger:
      return Group_Static | Group_Trigger | Group_Dynamic | Group_Kinematic | Group_MovingTrigger;
    default:
      return 0;
  }
}

inline btVector3 ToBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Pose& p) {
  return btTransform(ToBt(p.rotation), ToBt(p.position));
}

constexpr float kMinSize = 0.001f;

// The pairs of Bullet's pair cache that hold a trigger, kept as the cache
// adds and drops them (Bullet tells it of each), so the trigger tests walk
// these rather than the whole cache, half of it solid pairs. The order of the
// list is of no account: the overlaps found are sorted.
class TriggerPairs : public btOverlappingPairCallback {
 public:
  struct Pair {
    const btBroadphaseProxy* a;
    const btBroadphaseProxy* b;
  };
  const std::vector<Pair>& List() const { return list_; }

  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    constexpr int kTriggers = Group_Trigger | Group_MovingTrigger;
    if (!((a->m_collisionFilterGroup | b->m_collisionFilterGroup) & kTriggers)) return nullptr;
    if (index_.try_emplace(Key(a, b), list_.size()).second) list_.push_back({a, b});
    return nullptr;
  }
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
    auto it = index_.find(Key(a, b));
    if (it == index_.end()) return nullptr;
    const size_t at = it->second;
    index_.erase(it);
    if (at + 1 != list_.size()) {
      list_[at] = list_.back();
      index_[Key(list_[at].a, list_[at].b)] = at;
    }
    list_.pop_back();
    return nullptr;
  }
  // The cache drops a proxy's pairs one by one through the call above.
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}

 private:
  // Either way round, by the proxies' unique ids (what the cache keys on).
  static uint64_t Key(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    auto x = static_cast<uint32_t>(a->m_uniqueId), y = static_cast<uint32_t>(b->m_uniqueId);
    if (x > y) std::swap(x, y);
    return (uint64_t{x} << 32) | y;
  }
  std::vector<Pair> list_;
  std::unordered_map<uint64_t, size_t> index_;
};

// Bullet's pools sized for this game's worlds (defined with the world's set-up).
btDefaultCollisionConstructionInfo GamePools();

}  // namespace bullet

struct Entry {
  WorldId id = 0;
  WorldObjectKind kind = WorldObjectKind::WorldObjectKind_Static;
  uint64_t key = 0;
  uint64_t owner = 0;
  bool moving = false;
  int group = bullet::Group_Static;
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool kinematic = false;
  bool useGravity = true;
  bool freezeRotation = false;
  glm::vec3 force{0.0f};
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::unique_ptr<btCollisionShape> shape;  // the shape Bullet sees (single or compound)
  std::unique_ptr<btCollisionObject> object;
  // For trigger tests: the object's solids and exact bounds where they were
  // last worked out, kept while it stands there (most never move). Every
  // place that moves an object in Bullet's world (SetPose, the step for the
  // bodies, MoveMover) drops them, so a kept one needs no pose comparison.
  std::vector<bullet::Solid> solids;
  btVector3 boundsMin, boundsMax;
  bool solidsKept = false;

  btRigidBody* Body() const {
    return kind == WorldObjectKind::WorldObjectKind_Body ? static_cast<btRigidBody*>(object.get())
                                                         : nullptr;
  }
  bool IsTrigger() const { return kind == WorldObjectKind::WorldObjectKind_Trigger; }
  bool IsDynamic() const { return Body() && !kinematic; }
};

// The world's private state, and the steps its calls share.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{bullet::GamePools()};
  btCollisionDispatcher dispatcher{&config};
  // Spheres (balls) on boxes (floors, walls) by the closest point on the
  // rounded box, rather than Bullet's general convex search.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  // Declared before the broadphase: it hears of pairs until the cache goes.
  bullet::TriggerPairs triggerPairs;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  bullet::StepWorld world{&dispatcher, &broadphase, &solver, &config};
  // Entries by id, straight: ids count up from 1 and are never given again,
  // so slot id holds that object's entry, or nothing once it is removed
  // (slot 0 is no object). A few dozen look-ups a step go by index rather
  // than through a hash.
  std::vector<std::unique_ptr<Entry>> entries{1};
  size_t entryCount = 0;
  std::vector<Entry*> bodies;  // in the order they were added: steps are deterministic
  WorldId nextId = 1;

  Impl();
  ~Impl();

  Entry* Find(WorldId id) const {
    return id < entries.size() ? entries[id].get() : nullptr;
  }

  // [SECTION] Objects in Bullet's world (PhysicsWorld.cpp)
  int GroupOf(const Entry& e) const;
  void AddToWorld(Entry& e);
  void RemoveFromWorld(Entry& e);
  // Mass, inertia and flags of a body for its current kinematic flag.
  void ApplyMassProps(Entry& e);

  // [SECTION] Trigger tests (WorldQueries.cpp)
  // The entry's kept solids and bounds, worked out again if it moved.
  static void KeepSolids(Entry& e);

  // [SECTION] Moving a mover's capsule (WorldMover.cpp)
  struct SweepHit {
    float distance = 0.0f;  // along the sweep
    glm::vec3 normal{0.0f};
  };
  std::optional<SweepHit> Sweep(const Entry& mover, glm::vec3 from, glm::vec3 dir, float length);
  // Pushes a mover out of whatever solid it starts inside (a door that swung
  // into it, a body that landed on it), the deepest contact first.
  glm::vec3 Depenetrate(Entry& mover, glm::vec3 pos);
  // Moves along `dir` by up to `length`, stopping `skin` short of the first
  // surface. Returns the distance moved and the hit, if any.
  float MoveTo(const Entry& mover, glm::vec3& pos, glm::vec3 dir, float length, float skin,
               std::optional<SweepHit>& hit);
  // Collide and slide: up to four legs, each projected onto the plane of the
  // surface the last one hit. `flatten` turns steep surfaces into vertical
  // walls, so the side pass never climbs what is too steep to walk.
  void Slide(const Entry& mover, glm::vec3& pos, glm::vec3 motion, float skin, float minWalkableY,
             bool flatten, uint8_t& flags, bool& landed);
};

}  // namespace hearth::detail
