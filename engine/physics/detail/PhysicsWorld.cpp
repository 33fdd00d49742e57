#include "engine/physics/detail/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

namespace hearth::detail {

namespace {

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

int MaskOf(int group) {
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

btVector3 ToBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(const Pose& p) {
  return btTransform(ToBt(p.rotation), ToBt(p.position));
}

constexpr float kMinSize = 0.001f;

// A size Bullet can use: at least kMinSize, and a number (content may hold .nan).
float Size(float v) {
  return std::isfinite(v) ? std::max(std::abs(v), kMinSize) : kMinSize;
}

std::unique_ptr<btConvexShape> MakeConvex(const ShapeDef& s) {
  switch (s.kind) {
    case ShapeKind::ShapeKind_Sphere:
      return std::make_unique<btSphereShape>(Size(s.radius));
    case ShapeKind::ShapeKind_Capsule: {
      float r = Size(s.radius);
      float cylinder = std::max(Size(s.height) - 2.0f * r, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ShapeKind::ShapeKind_Box:
    default: {
      glm::vec3 h(Size(s.halfExtents.x), Size(s.halfExtents.y), Size(s.halfExtents.z));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet rounds a box's corners by its margin: keep it small next to thin boxes.
      box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
      return box;
    }
  }
}

// Trigger pairs never reach Bullet's narrow phase: the simulation only needs
// solid pairs, and CollectOverlaps decides trigger pairs itself.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
    return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// [SECTION] Overlap tests of the shapes the world makes
//
// Boxes, and spheres and capsules as a segment with a radius, in world space.
// Two shapes overlap when they share interior: touching is not overlapping.

struct Solid {
  bool box = false;
  btVector3 center;      // box
  btMatrix3x3 axes;      // box: columns are its axes
  btVector3 half;        // box
  btVector3 from, to;    // sphere and capsule: the core segment (a point for a sphere)
  btScalar radius = 0;   // sphere and capsule
};

// Appends the solids of `shape` at `pose` (compounds give one a child).
void SolidsOf(const btCollisionShape* shape, const btTransform& pose, std::vector<Solid>& out) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      Solid s;
      s.box = true;
      s.center = pose.getOrigin();
      s.axes = pose.getBasis();
      s.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      out.push_back(s);
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      Solid s;
      s.from = s.to = pose.getOrigin();
      s.radius = static_cast<const btSphereShape*>(shape)->getRadius();
      out.push_back(s);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* capsule = static_cast<const btCapsuleShape*>(shape);
      btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
      Solid s;
      s.from = pose.getOrigin() - axis;
      s.to = pose.getOrigin() + axis;
      s.radius = capsule->getRadius();
      out.push_back(s);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        SolidsOf(compound->getChildShape(i), pose * compound->getChildTransform(i), out);
      break;
    }
    default:
      break;  // the world makes no other shapes
  }
}

// Squared distance between the segments p1-q1 and p2-q2.
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                          const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  constexpr btScalar kTiny = 1e-12f;
  btScalar s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) return r.length2();
  if (a <= kTiny) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from a point (box axes, from its centre) to the box.
btScalar PointBoxDistance2(const btVector3& p, const btVector3& half) {
  btScalar d2 = 0;
  for (int i = 0; i < 3; ++i) {
    btScalar excess = std::abs(p[i]) - half[i];
    if (excess > 0) d2 += excess * excess;
  }
  return d2;
}

bool BoxMeetsRound(const Solid& box, const Solid& round) {
  // Into the box's axes: the squared distance along the segment is convex,
  // so a golden-section search finds its least value.
  const btMatrix3x3 toLocal = box.axes.transpose();
  const btVector3 a = toLocal * (round.from - box.center);
  const btVector3 b = toLocal * (round.to - box.center);
  const btScalar r2 = round.radius * round.radius;
  auto at = [&](btScalar t) { return PointBoxDistance2(a + (b - a) * t, box.half); };
  if (at(0) < r2 || at(1) < r2) return true;
  if ((b - a).length2() < 1e-12f) return false;
  constexpr btScalar kGold = 0.6180339887f;
  btScalar lo = 0, hi = 1;
  btScalar x1 = hi - kGold * (hi - lo), x2 = lo + kGold * (hi - lo);
  btScalar f1 = at(x1), f2 = at(x2);
  for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
    if (f1 < r2 || f2 < r2) return true;
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGold * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGold * (hi - lo);
      f2 = at(x2);
    }
  }
  return std::min(f1, f2) < r2;
}

// Separating axes of two oriented boxes: their 6 face normals and 9 edge crosses.
bool BoxMeetsBox(const Solid& a, const Solid& b) {
  btScalar R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = a.axes.getColumn(i).dot(b.axes.getColumn(j));
      // The small term keeps near-parallel edges from making a false axis.
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const btVector3 d = b.center - a.center;
  const btScalar t[3] = {d.dot(a.axes.getColumn(0)), d.dot(a.axes.getColumn(1)),
                         d.dot(a.axes.getColumn(2))};
  const btVector3& ea = a.half;
  const btVector3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    btScalar rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) >= ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    btScalar ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      btScalar ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      btScalar rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) >= ra + rb) return false;
    }
  }
  return true;
}

bool SolidsMeet(const Solid& a, const Solid& b) {
  if (a.box && b.box) return BoxMeetsBox(a, b);
  if (a.box) return BoxMeetsRound(a, b);
  if (b.box) return BoxMeetsRound(b, a);
  const btScalar reach = a.radius + b.radius;
  return SegmentDistance2(a.from, a.to, b.from, b.to) < reach * reach;
}

// Bullet's world with its per-step object loops kept to what moves. Most of
// a scene is static (walls, furniture, zones that never move), and Bullet
// walks every object each step to save kinematic states, refresh bounds and
// build simulation islands. Here only the objects that can move are walked:
// statics sleep, have their bounds refreshed where they are moved (SetPose),
// never join an island and meet the solver as fixed bodies either way. Every
// body is kept awake, so islands would only group the solver's work: one
// group of every dynamic body and every contact that needs a response gives
// the same answers, minus the sorting.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Bullet adds and removes bodies through both calls (one inside the other).
  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    Added(object);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Added(body);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    Removed(object);
  }
  void removeRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    Removed(body);
  }

  // As Bullet's, over the objects that can move: a static one is never active.
  void updateAabbs() override {
    SortMoving();
    for (btCollisionObject* object : moving_)
      if (m_forceUpdateAllAabbs || object->isActive()) updateSingleAabb(object);
  }

 protected:
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
        body->saveKinematicState(timeStep);
    }
  }
  void calculateSimulationIslands() override {}
  void solveConstraints(btContactSolverInfo& info) override {
    bodies_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (!body->isStaticOrKinematicObject()) bodies_.push_back(body);
    }
    manifolds_.clear();
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if ((a->getActivationState() != ISLAND_SLEEPING ||
           b->getActivationState() != ISLAND_SLEEPING) &&
          dispatcher->needsResponse(a, b))
        manifolds_.push_back(m);
    }
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), dispatcher->getNumManifolds());
    if (!bodies_.empty() || !manifolds_.empty() || m_constraints.size() > 0)
      m_constraintSolver->solveGroup(bodies_.data(), static_cast<int>(bodies_.size()),
                                     manifolds_.data(), static_cast<int>(manifolds_.size()),
                                     m_constraints.size() ? &m_constraints[0] : nullptr,
                                     m_constraints.size(), info, getDebugDrawer(), dispatcher);
    m_constraintSolver->allSolved(info, getDebugDrawer());
  }

 private:
  // In Bullet's own object order, so bounds are refreshed (and new pairs
  // found) in the order its own loop would take.
  void Added(btCollisionObject* object) {
    if (object->isStaticObject() && !btRigidBody::upcast(object)) return;
    if (std::find(moving_.begin(), moving_.end(), object) == moving_.end()) moving_.push_back(object);
    movingSorted_ = false;
  }
  void Removed(btCollisionObject* object) {
    std::erase(moving_, object);
    // Bullet fills the gap with its last object: the order of the rest may change.
    movingSorted_ = false;
  }
  void SortMoving() {
    if (movingSorted_) return;
    std::sort(moving_.begin(), moving_.end(), [](btCollisionObject* a, btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    movingSorted_ = true;
  }

  std::vector<btCollisionObject*> moving_;
  bool movingSorted_ = true;
  std::vector<btCollisionObject*> bodies_;          // scratch of solveConstraints
  std::vector<btPersistentManifold*> manifolds_;    // scratch of solveConstraints
};

}  // namespace

struct Entry {
  WorldId id = 0;
  WorldObjectKind kind = WorldObjectKind::WorldObjectKind_Static;
  uint64_t key = 0;
  uint64_t owner = 0;
  bool moving = false;
  int group = Group_Static;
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

  btRigidBody* Body() const {
    return kind == WorldObjectKind::WorldObjectKind_Body ? static_cast<btRigidBody*>(object.get())
                                                         : nullptr;
  }
  bool IsTrigger() const { return kind == WorldObjectKind::WorldObjectKind_Trigger; }
  bool IsDynamic() const { return Body() && !kinematic; }
};

// Bullet's collision configuration keeps pools of contact manifolds and pair
// algorithms (4096 of each by default, 4.4 MB). This game's worlds have a
// handful of moving bodies touching anything at once (two contact pairs at
// most over all twenty levels, 17 in the busy physics benchmark): pools of
// 128 hold that many times over, and beyond them Bullet takes each one from
// the heap and frees it there (btCollisionDispatcher::getNewManifold and
// allocateCollisionAlgorithm), so a busier world still works.
btDefaultCollisionConstructionInfo GamePools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 128;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
  return info;
}

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{GamePools()};
  btCollisionDispatcher dispatcher{&config};
  // Spheres (balls) on boxes (floors, walls) by the closest point on the
  // rounded box, rather than Bullet's general convex search.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unordered_map<WorldId, std::unique_ptr<Entry>> entries;
  std::vector<Entry*> bodies;  // in the order they were added: steps are deterministic
  std::vector<Solid> solidsA, solidsB;  // scratch of CollectOverlaps
  WorldId nextId = 1;

  Impl() {
    world.setGravity(btVector3(0, 0, 0));  // gravity is applied per body in Step
    dispatcher.setNearCallback(NearCallback);
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    // Only awake objects get their bounds refreshed each pass; objects that
    // nothing simulates sleep and are refreshed when moved (SetPose).
    world.setForceUpdateAllAabbs(false);
  }
  ~Impl() {
    for (auto& [id, e] : entries) RemoveFromWorld(*e);
  }

  Entry* Find(WorldId id) const {
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : it->second.get();
  }

  int GroupOf(const Entry& e) const {
    switch (e.kind) {
      case WorldObjectKind::WorldObjectKind_Trigger:
        return e.moving ? Group_MovingTrigger : Group_Trigger;
      case WorldObjectKind::WorldObjectKind_Body:
        return e.kinematic ? Group_Kinematic : Group_Dynamic;
      case WorldObjectKind::WorldObjectKind_Mover:
        return Group_Kinematic;
      case WorldObjectKind::WorldObjectKind_Static:
      default:
        return e.moving ? Group_Kinematic : Group_Static;
    }
  }

  void AddToWorld(Entry& e) {
    e.group = GroupOf(e);
    if (btRigidBody* body = e.Body()) {
      world.addRigidBody(body, e.group, MaskOf(e.group));
      body->setGravity(btVector3(0, 0, 0));
    } else {
      world.addCollisionObject(e.object.get(), e.group, MaskOf(e.group));
    }
  }

  void RemoveFromWorld(Entry& e) {
    if (btRigidBody* body = e.Body())
      world.removeRigidBody(body);
    else
      world.removeCollisionObject(e.object.get());
  }

  // Mass, inertia and flags of a body for its current kinematic flag.
  void ApplyMassProps(Entry& e) {
    btRigidBody* body = e.Body();
    if (e.kinematic) {
      body->setMassProps(0, btVector3(0, 0, 0));
      body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                              ~btCollisionObject::CF_STATIC_OBJECT);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      if (e.children.empty() && e.shape->isCompound()) {
        inertia = btVector3(1, 1, 1) * (0.1f * e.mass);  // a body without colliders
      } else {
        e.shape->calculateLocalInertia(e.mass, inertia);
      }
      body->setMassProps(e.mass, inertia);
      body->setCollisionFlags(body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
    }
    body->setAngularFactor(e.freezeRotation ? 0.0f : 1.0f);
    body->updateInertiaTensor();
    body->setActivationState(DISABLE_DEACTIVATION);
  }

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
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                             r.m_hitNormalLocal;
      if (n.dot(dir) > -1e-4f) return 1.0f;
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const btCollisionObject* self;
    btVector3 dir;
  };

  struct SweepHit {
    float distance = 0.0f;  // along the sweep
    glm::vec3 normal{0.0f};
  };

  std::optional<SweepHit> Sweep(const Entry& mover, glm::vec3 from, glm::vec3 dir, float length) {
    if (length < 1e-6f) return std::nullopt;
    auto* shape = static_cast<btConvexShape*>(mover.shape.get());
    btVector3 a = ToBt(from), b = ToBt(from + dir * length);
    btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
    SweepCallback cb(mover.object.get(), a, b);
    world.convexSweepTest(shape, ta, tb, cb, 0.0f);
    if (!cb.hasHit()) return std::nullopt;
    return SweepHit{cb.m_closestHitFraction * length, glm::normalize(ToGlm(cb.m_hitNormalWorld))};
  }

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

  glm::vec3 Depenetrate(Entry& mover, glm::vec3 pos) {
    for (int i = 0; i < 4; ++i) {
      mover.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      PenetrationCallback cb(mover.object.get());
      world.contactTest(mover.object.get(), cb);
      if (cb.push.length2() == 0) break;
      pos += ToGlm(cb.push) * 1.01f;
    }
    return pos;
  }

  // Moves along `dir` by up to `length`, stopping `skin` short of the first
  // surface. Returns the distance moved and the hit, if any.
  float MoveTo(const Entry& mover, glm::vec3& pos, glm::vec3 dir, float length, float skin,
               std::optional<SweepHit>& hit) {
    hit = Sweep(mover, pos, dir, length + skin);
    float moved = hit ? std::clamp(hit->distance - skin, 0.0f, length) : length;
    pos += dir * moved;
    return moved;
  }

  // Collide and slide: up to four legs, each projected onto the plane of the
  // surface the last one hit. `flatten` turns steep surfaces into vertical
  // walls, so the side pass never climbs what is too steep to walk.
  void Slide(const Entry& mover, glm::vec3& pos, glm::vec3 motion, float skin, float minWalkableY,
             bool flatten, uint8_t& flags, bool& landed) {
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
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

WorldId PhysicsWorld::Add(const ObjectDef& def) {
  assert(!def.shapes.empty() || def.kind == WorldObjectKind::WorldObjectKind_Body);
  assert(def.kind != WorldObjectKind::WorldObjectKind_Mover ||
         def.shapes.front().kind == ShapeKind::ShapeKind_Capsule);
  assert(def.friction >= 0.0f && def.drag >= 0.0f && def.angularDrag >= 0.0f);
  assert(def.kind != WorldObjectKind::WorldObjectKind_Body || def.mass > 0.0f);
  auto e = std::make_unique<Entry>();
  e->id = impl_->nextId++;
  e->kind = def.kind;
  e->key = def.key;
  e->owner = def.owner;
  e->moving = def.moving;
  e->mass = def.mass > 0.0f ? def.mass : 1.0f;
  e->drag = std::max(def.drag, 0.0f);
  e->angularDrag = std::max(def.angularDrag, 0.0f);
  e->kinematic = def.kinematic;
  e->useGravity = def.useGravity;
  e->freezeRotation = def.freezeRotation;

  bool single = def.shapes.size() == 1 && (def.shapes.front().center == glm::vec3(0.0f) ||
                                           def.kind == WorldObjectKind::WorldObjectKind_Mover);
  if (single) {
    e->shape = MakeConvex(def.shapes.front());
  } else {
    auto compound = std::make_unique<btCompoundShape>();
    for (const ShapeDef& s : def.shapes) {
      e->children.push_back(MakeConvex(s));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.center)),
                              e->children.back().get());
    }
    e->shape = std::move(compound);
  }

  btTransform pose = ToBt(def.pose);
  if (def.kind == WorldObjectKind::WorldObjectKind_Body) {
    btRigidBody::btRigidBodyConstructionInfo info(e->mass, nullptr, e->shape.get());
    info.m_startWorldTransform = pose;
    info.m_friction = def.friction;
    info.m_restitution = 0.0f;
    auto body = std::make_unique<btRigidBody>(info);
    e->object = std::move(body);
    impl_->ApplyMassProps(*e);
    if (!e->kinematic) e->Body()->setLinearVelocity(ToBt(def.velocity));
    impl_->bodies.push_back(e.get());
  } else {
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(e->shape.get());
    e->object->setWorldTransform(pose);
    e->object->setFriction(def.friction);
    int flags = e->object->getCollisionFlags();
    if (def.kind == WorldObjectKind::WorldObjectKind_Trigger)
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (def.kind == WorldObjectKind::WorldObjectKind_Mover || def.moving)
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    e->object->setCollisionFlags(flags);
    bool carried = def.kind == WorldObjectKind::WorldObjectKind_Mover || def.moving;
    e->object->setActivationState(carried ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }
  e->object->setUserPointer(e.get());
  impl_->AddToWorld(*e);
  WorldId id = e->id;
  impl_->entries.emplace(id, std::move(e));
  return id;
}

void PhysicsWorld::Remove(WorldId id) {
  auto it = impl_->entries.find(id);
  if (it == impl_->entries.end()) return;
  Entry* e = it->second.get();
  impl_->RemoveFromWorld(*e);
  std::erase(impl_->bodies, e);
  impl_->entries.erase(it);
}

bool PhysicsWorld::Contains(WorldId id) const {
  return impl_->Find(id) != nullptr;
}
size_t PhysicsWorld::GetObjectCount() const {
  return impl_->entries.size();
}

void PhysicsWorld::SetPose(WorldId id, const Pose& pose) {
  Entry* e = impl_->Find(id);
  if (!e) return;
  btTransform t = ToBt(pose);
  e->object->setWorldTransform(t);
  if (btRigidBody* body = e->Body()) {
    if (body->getMotionState()) body->getMotionState()->setWorldTransform(t);
    if (!e->kinematic) body->setInterpolationWorldTransform(t);
  }
  impl_->world.updateSingleAabb(e->object.get());
}

Pose PhysicsWorld::GetPose(WorldId id) const {
  Entry* e = impl_->Find(id);
  if (!e) return {};
  const btTransform& t = e->object->getWorldTransform();
  return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}

void PhysicsWorld::SetFriction(WorldId id, float friction) {
  if (Entry* e = impl_->Find(id)) e->object->setFriction(std::max(friction, 0.0f));
}

void PhysicsWorld::SetVelocity(WorldId id, glm::vec3 velocity) {
  Entry* e = impl_->Find(id);
  if (e && e->IsDynamic()) e->Body()->setLinearVelocity(ToBt(velocity));
}

glm::vec3 PhysicsWorld::GetVelocity(WorldId id) const {
  Entry* e = impl_->Find(id);
  return e && e->Body() ? ToGlm(e->Body()->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(WorldId id, glm::vec3 w) {
  Entry* e = impl_->Find(id);
  if (e && e->IsDynamic()) e->Body()->setAngularVelocity(ToBt(w));
}

glm::vec3 PhysicsWorld::GetAngularVelocity(WorldId id) const {
  Entry* e = impl_->Find(id);
  return e && e->Body() ? ToGlm(e->Body()->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::AddForce(WorldId id, glm::vec3 newtons) {
  Entry* e = impl_->Find(id);
  if (e && e->IsDynamic()) e->force += newtons;
}

void PhysicsWorld::SetMass(WorldId id, float kilograms) {
  Entry* e = impl_->Find(id);
  if (!e || !e->Body() || kilograms <= 0.0f) return;
  e->mass = kilograms;
  if (!e->kinematic) impl_->ApplyMassProps(*e);
}

void PhysicsWorld::SetDrag(WorldId id, float drag) {
  if (Entry* e = impl_->Find(id)) e->drag = std::max(drag, 0.0f);
}

void PhysicsWorld::SetAngularDrag(WorldId id, float drag) {
  if (Entry* e = impl_->Find(id)) e->angularDrag = std::max(drag, 0.0f);
}

void PhysicsWorld::SetKinematic(WorldId id, bool kinematic) {
  Entry* e = impl_->Find(id);
  if (!e || !e->Body() || e->kinematic == kinematic) return;
  // Bullet wants a body out of the world while its mass and group change.
  impl_->RemoveFromWorld(*e);
  e->kinematic = kinematic;
  e->force = glm::vec3(0.0f);
  impl_->ApplyMassProps(*e);
  btRigidBody* body = e->Body();
  body->setInterpolationWorldTransform(body->getWorldTransform());
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  impl_->AddToWorld(*e);
}

void PhysicsWorld::SetUseGravity(WorldId id, bool useGravity) {
  if (Entry* e = impl_->Find(id)) e->useGravity = useGravity;
}

void PhysicsWorld::SetFreezeRotation(WorldId id, bool freeze) {
  Entry* e = impl_->Find(id);
  if (!e || !e->Body()) return;
  e->freezeRotation = freeze;
  e->Body()->setAngularFactor(freeze ? 0.0f : 1.0f);
  if (freeze) e->Body()->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::Step(float dt) {
  if (dt <= 0.0f) return;
  for (Entry* e : impl_->bodies) {
    btRigidBody* body = e->Body();
    if (e->kinematic) {
      e->force = glm::vec3(0.0f);
      continue;
    }
    glm::vec3 v = ToGlm(body->getLinearVelocity());
    if (e->useGravity) v += gravity_ * dt;
    v += e->force * (dt / e->mass);
    e->force = glm::vec3(0.0f);
    v /= 1.0f + e->drag * dt;
    body->setLinearVelocity(ToBt(v));
    if (e->freezeRotation)
      body->setAngularVelocity(btVector3(0, 0, 0));
    else
      body->setAngularVelocity(body->getAngularVelocity() / (1.0f + e->angularDrag * dt));
  }
  impl_->world.stepSimulation(dt, 0);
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
  btOverlappingPairCache* cache = impl_->world.getPairCache();
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  std::vector<Solid>& sa = impl_->solidsA;
  std::vector<Solid>& sb = impl_->solidsB;
  for (int i = 0, n = pairs.size(); i < n; ++i) {
    auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    auto* a = static_cast<Entry*>(oa->getUserPointer());
    auto* b = static_cast<Entry*>(ob->getUserPointer());
    if (!a || !b || (!a->IsTrigger() && !b->IsTrigger()) || a->owner == b->owner) continue;
    // Bounds first: the pair cache may still hold pairs that drifted apart.
    btVector3 minA, maxA, minB, maxB;
    oa->getCollisionShape()->getAabb(oa->getWorldTransform(), minA, maxA);
    ob->getCollisionShape()->getAabb(ob->getWorldTransform(), minB, maxB);
    if (!TestAabbAgainstAabb2(minA, maxA, minB, maxB)) continue;
    sa.clear();
    sb.clear();
    SolidsOf(oa->getCollisionShape(), oa->getWorldTransform(), sa);
    SolidsOf(ob->getCollisionShape(), ob->getWorldTransform(), sb);
    bool meet = false;
    for (size_t x = 0; x < sa.size() && !meet; ++x)
      for (size_t y = 0; y < sb.size() && !meet; ++y) meet = SolidsMeet(sa[x], sb[y]);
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
  impl_->world.updateSingleAabb(e->object.get());
  return result;
}

}  // namespace hearth::detail
