// PhysicsWorld's objects and their simulation: the world's set-up, adding and
// removing objects (their shapes made for Bullet), their poses and body
// properties, and the fixed step. The queries are in WorldQueries.cpp, the
// movers' collide-and-slide in WorldMover.cpp. Uses Bullet and the world's
// shared pieces (WorldParts.h).
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/detail/WorldParts.h"

namespace hearth::detail {

using namespace bullet;

namespace {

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

}  // namespace

namespace bullet {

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

}  // namespace bullet

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0, 0, 0));  // gravity is applied per body in Step
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&triggerPairs);
  dispatcher.setNearCallback(NearCallback);
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  // Only awake objects get their bounds refreshed each pass; objects that
  // nothing simulates sleep and are refreshed when moved (SetPose).
  world.setForceUpdateAllAabbs(false);
  // A moving object's place in the broadphase tree is its bounds stretched
  // ahead along its way by twice its half size (Bullet's default is none), so
  // a body or cart moving less than that a step stays in its place and is
  // not tested against the tree of still things again; only one that leaves
  // it is. Pairs the stretch finds and that do not touch cost a bounds test
  // (triggers) or a contact test that finds nothing (solids).
  broadphase.setVelocityPrediction(2.0f);
  // The solver runs up to ten passes over the contacts; by default it stops
  // early only once a pass changes nothing at all. Here it also stops once a
  // pass changes the impulses by under 1e-3 N s in all (their squared sum
  // under 1e-6): for the football (1.2 kg) under 1 mm/s.
  world.getSolverInfo().m_leastSquaresResidualThreshold = 1e-6f;
}
PhysicsWorld::Impl::~Impl() {
  for (auto& e : entries)
    if (e) RemoveFromWorld(*e);
}

int PhysicsWorld::Impl::GroupOf(const Entry& e) const {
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

void PhysicsWorld::Impl::AddToWorld(Entry& e) {
  e.group = GroupOf(e);
  if (btRigidBody* body = e.Body()) {
    world.addRigidBody(body, e.group, MaskOf(e.group));
    body->setGravity(btVector3(0, 0, 0));
  } else {
    world.addCollisionObject(e.object.get(), e.group, MaskOf(e.group));
  }
}

void PhysicsWorld::Impl::RemoveFromWorld(Entry& e) {
  if (btRigidBody* body = e.Body())
    world.removeRigidBody(body);
  else
    world.removeCollisionObject(e.object.get());
}

void PhysicsWorld::Impl::ApplyMassProps(Entry& e) {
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
    // The gyroscopic term turns a spinning body's axis where its inertia
    // differs between axes; for a ball or a cube (the same about every axis)
    // it is zero, and Bullet's working of it is left out.
    const int gyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    const bool even = inertia.x() == inertia.y() && inertia.y() == inertia.z();
    body->setFlags(even ? body->getFlags() & ~gyro : body->getFlags() | gyro);
    body->setCollisionFlags(body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
  }
  body->setAngularFactor(e.freezeRotation ? 0.0f : 1.0f);
  body->updateInertiaTensor();
  body->setActivationState(DISABLE_DEACTIVATION);
}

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
  assert(impl_->entries.size() == id);
  impl_->entries.push_back(std::move(e));  // at slot id: ids count up one at a time
  ++impl_->entryCount;
  return id;
}

void PhysicsWorld::Remove(WorldId id) {
  Entry* e = impl_->Find(id);
  if (!e) return;
  impl_->RemoveFromWorld(*e);
  std::erase(impl_->bodies, e);
  impl_->entries[id].reset();
  --impl_->entryCount;
}

bool PhysicsWorld::Contains(WorldId id) const {
  return impl_->Find(id) != nullptr;
}
size_t PhysicsWorld::GetObjectCount() const {
  return impl_->entryCount;
}

void PhysicsWorld::SetPose(WorldId id, const Pose& pose) {
  Entry* e = impl_->Find(id);
  if (!e) return;
  btTransform t = ToBt(pose);
  e->object->setWorldTransform(t);
  e->solidsKept = false;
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
  for (Entry* e : impl_->bodies) e->solidsKept = false;
}

}  // namespace hearth::detail
