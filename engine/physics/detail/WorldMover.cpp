// Moving a mover's capsule: sweeps, pushing out of solids, collide and slide.
// Part of PhysicsWorld; uses Bullet and the world's shared pieces (WorldParts.h).
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/physics/detail/WorldParts.h"

namespace hearth::detail {

using namespace bullet;

namespace {

// A sweep of a mover's capsule that skips the mover itself, and surfaces it
// only touches or moves away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(self), dir((to - from).normalized()) {
    m_collisionFilterGroup = Group_Query;
    m_collisionFilterMask = kSolidForQueries;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == self) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > -1e-4f) return 1.0f;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const btCollisionObject* self;
  btVector3 dir;
};

// Pushes a mover out of whatever solid it starts inside (a door that swung
// into it, a body that landed on it), the deepest contact first.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  explicit PenetrationCallback(const btCollisionObject* self) : self(self) {
    m_collisionFilterGroup = Group_Query;
    m_collisionFilterMask = kSolidForQueries;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == self) return false;
    return ContactResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    if (d < deepest) {
      deepest = d;
      btVector3 n = cp.m_normalWorldOnB;  // from B towards A
      push = (w0->getCollisionObject() == self ? n : -n) * -d;
    }
    return 0;
  }
  const btCollisionObject* self;
  float deepest = -1e-4f;
  btVector3 push{0, 0, 0};
};

}  // namespace

std::optional<PhysicsWorld::Impl::SweepHit> PhysicsWorld::Impl::Sweep(const Entry& mover,
                                                                      glm::vec3 from, glm::vec3 dir,
                                                                      float length) {
  if (length < 1e-6f) return std::nullopt;
  auto* shape = static_cast<btConvexShape*>(mover.shape.get());
  btVector3 a = ToBt(from), b = ToBt(from + dir * length);
  btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
  SweepCallback cb(mover.object.get(), a, b);
  world.convexSweepTest(shape, ta, tb, cb, 0.0f);
  if (!cb.hasHit()) return std::nullopt;
  return SweepHit{cb.m_closestHitFraction * length, glm::normalize(ToGlm(cb.m_hitNormalWorld))};
}

glm::vec3 PhysicsWorld::Impl::Depenetrate(Entry& mover, glm::vec3 pos) {
  for (int i = 0; i < 4; ++i) {
    mover.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
    PenetrationCallback cb(mover.object.get());
    world.contactTest(mover.object.get(), cb);
    if (cb.push.length2() == 0) break;
    pos += ToGlm(cb.push) * 1.01f;
  }
  return pos;
}

float PhysicsWorld::Impl::MoveTo(const Entry& mover, glm::vec3& pos, glm::vec3 dir, float length,
                                 float skin, std::optional<SweepHit>& hit) {
  hit = Sweep(mover, pos, dir, length + skin);
  float moved = hit ? std::clamp(hit->distance - skin, 0.0f, length) : length;
  pos += dir * moved;
  return moved;
}

void PhysicsWorld::Impl::Slide(const Entry& mover, glm::vec3& pos, glm::vec3 motion, float skin,
                               float minWalkableY, bool flatten, uint8_t& flags, bool& landed) {
  glm::vec3 original = motion;
  for (int leg = 0; leg < 4; ++leg) {
    float length = glm::length(motion);
    if (length < 1e-5f) return;
    glm::vec3 dir = motion / length;
    std::optional<SweepHit> hit;
    float moved = MoveTo(mover, pos, dir, length, skin, hit);
    if (!hit || hit->distance > length + skin) return;
    glm::vec3 n = hit->normal;
    bool walkable = n.y >= minWalkableY;
    if (walkable && dir.y < 0.0f)
      landed = true;
    else if (n.y < -0.5f && dir.y > 0.0f)
      flags |= MoverFlags_Above;
    else if (!walkable)
      flags |= MoverFlags_Sides;
    if (flatten && !walkable && std::abs(n.y) < 0.999f)
      n = glm::normalize(glm::vec3(n.x, 0.0f, n.z));
    glm::vec3 rest = motion - dir * moved;
    motion = rest - n * glm::dot(rest, n);
    if (landed && !flatten) return;                  // standing on ground: the fall ends here
    if (glm::dot(motion, original) <= 0.0f) return;  // a corner: sliding on would turn back
  }
}

MoveResult PhysicsWorld::MoveMover(WorldId id, glm::vec3 motion, const MoverSettings& s) {
  Entry* e = impl_->Find(id);
  if (!e || e->kind != WorldObjectKind::WorldObjectKind_Mover) return {};
  MoveResult result;
  glm::vec3 pos = impl_->Depenetrate(*e, ToGlm(e->object->getWorldTransform().getOrigin()));
  float skin = std::max(s.skinWidth, 0.001f);
  float minWalkableY = std::cos(glm::radians(std::clamp(s.slopeLimit, 0.0f, 90.0f))) - 1e-4f;
  glm::vec3 side(motion.x, 0.0f, motion.z);
  float up = std::max(motion.y, 0.0f);
  float down = std::max(-motion.y, 0.0f);
  float step = (s.wasGrounded && glm::length(side) > 1e-6f) ? std::max(s.stepOffset, 0.0f) : 0.0f;

  // Up: the upward part of the motion, then the step offset on top of it.
  float stepDone = 0.0f;
  if (up + step > 0.0f) {
    std::optional<Impl::SweepHit> hit;
    float moved = impl_->MoveTo(*e, pos, {0, 1, 0}, up + step, skin, hit);
    if (hit && moved < up - 1e-5f) result.flags |= MoverFlags_Above;
    stepDone = std::max(moved - up, 0.0f);
  }
  // Side: collide and slide; steep surfaces act as walls.
  bool landed = false;
  uint8_t sideFlags = 0;
  impl_->Slide(*e, pos, side, skin, minWalkableY, true, sideFlags, landed);
  result.flags |= sideFlags & ~MoverFlags_Below;
  // Down: undo the step, then the downward part; steep ground slides us off.
  landed = false;
  if (down + stepDone > 0.0f) {
    uint8_t downFlags = 0;
    impl_->Slide(*e, pos, {0.0f, -(down + stepDone), 0.0f}, skin, minWalkableY, false, downFlags,
                 landed);
    result.flags |= downFlags;
  }
  if (landed) result.flags |= MoverFlags_Below;

  result.position = pos;
  e->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
  e->solidsKept = false;
  impl_->world.updateSingleAabb(e->object.get());
  return result;
}

}  // namespace hearth::detail
