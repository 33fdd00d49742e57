// The physics world's questions about where things are: the trigger overlaps
// at the current poses, and rays. Part of PhysicsWorld; uses Bullet, the
// shapes' overlap tests and the world's shared pieces (WorldParts.h).
#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/physics/detail/WorldParts.h"

namespace hearth::detail {

using namespace bullet;

void PhysicsWorld::Impl::KeepSolids(Entry& e) {
  if (e.solidsKept) return;
  const btTransform& pose = e.object->getWorldTransform();
  e.solids.clear();
  SolidsOf(e.object->getCollisionShape(), pose, e.solids);
  e.object->getCollisionShape()->getAabb(pose, e.boundsMin, e.boundsMax);
  e.solidsKept = true;
}

void PhysicsWorld::CollectOverlaps(std::vector<OverlapPair>& out) {
  size_t first = out.size();
  // The broadphase at the current poses, then a yes/no test of each trigger
  // pair. Everything but the dynamic bodies had its bounds refreshed where it
  // was moved (SetPose, MoveMover); the bodies moved in the step. Refreshing
  // bounds finds the new pairs at once (the broadphase does not defer them),
  // so no second broadphase pass runs here: one would also hand the objects
  // moved before the step (kinematic bodies) over to the tree of still
  // objects, and the next move would take them out again, every step.
  for (Entry* e : impl_->bodies)
    if (!e->kinematic) impl_->world.updateSingleAabb(e->object.get());
  for (const bullet::TriggerPairs::Pair& pair : impl_->triggerPairs.List()) {
    const btBroadphaseProxy* pa = pair.a;
    const btBroadphaseProxy* pb = pair.b;
    auto* oa = static_cast<const btCollisionObject*>(pa->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(pb->m_clientObject);
    auto* a = static_cast<Entry*>(oa->getUserPointer());
    auto* b = static_cast<Entry*>(ob->getUserPointer());
    if (!a || !b || (!a->IsTrigger() && !b->IsTrigger()) || a->owner == b->owner) continue;
    // Bounds first: the pair cache may still hold pairs that drifted apart.
    Impl::KeepSolids(*a);
    Impl::KeepSolids(*b);
    if (!TestAabbAgainstAabb2(a->boundsMin, a->boundsMax, b->boundsMin, b->boundsMax)) continue;
    bool meet = false;
    for (size_t x = 0; x < a->solids.size() && !meet; ++x)
      for (size_t y = 0; y < b->solids.size() && !meet; ++y)
        meet = SolidsMeet(a->solids[x], b->solids[y]);
    if (!meet) continue;
    // The trigger comes first; of two triggers, the one added first.
    if (!a->IsTrigger() || (b->IsTrigger() && b->id < a->id)) std::swap(a, b);
    out.push_back({a->key, b->key});
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()), out.end());
}

std::optional<RayHit> PhysicsWorld::RayTest(glm::vec3 from, glm::vec3 to) const {
  if (glm::length(to - from) < 1e-6f) return std::nullopt;
  btVector3 a = ToBt(from), b = ToBt(to);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  cb.m_collisionFilterGroup = Group_Query;
  cb.m_collisionFilterMask = kSolidForQueries;
  impl_->world.rayTest(a, b, cb);
  if (!cb.hasHit()) return std::nullopt;
  auto* e = static_cast<const Entry*>(cb.m_collisionObject->getUserPointer());
  return RayHit{ToGlm(cb.m_hitPointWorld), glm::normalize(ToGlm(cb.m_hitNormalWorld)),
                cb.m_closestHitFraction * glm::length(to - from), e ? e->key : 0};
}

std::vector<RayHit> PhysicsWorld::RayTestAll(glm::vec3 from, glm::vec3 to) const {
  std::vector<RayHit> out;
  const float length = glm::length(to - from);
  if (length < 1e-6f) return out;
  btVector3 a = ToBt(from), b = ToBt(to);
  btCollisionWorld::AllHitsRayResultCallback cb(a, b);
  cb.m_collisionFilterGroup = Group_Query;
  cb.m_collisionFilterMask = kSolidForQueries;
  impl_->world.rayTest(a, b, cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
    auto* e = static_cast<const Entry*>(cb.m_collisionObjects[i]->getUserPointer());
    out.push_back({ToGlm(cb.m_hitPointWorld[i]), glm::normalize(ToGlm(cb.m_hitNormalWorld[i])),
                   cb.m_hitFractions[i] * length, e ? e->key : 0});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RayHit& x, const RayHit& y) { return x.distance < y.distance; });
  return out;
}

}  // namespace hearth::detail
