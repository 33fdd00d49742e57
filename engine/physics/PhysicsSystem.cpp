#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace hearth {

namespace {

using detail::ObjectDef;
using detail::Pose;
using detail::ShapeDef;
using detail::ShapeKind;
using detail::WorldId;
using detail::WorldObjectKind;

// Index in the high half, generation in the low: index 3, generation 2 gives 0x0000000300000002.
// HandleOf reverses it, so the two must change together.
uint64_t KeyOf(Handle h) {
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}
Handle HandleOf(uint64_t key) {
  return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key & 0xffffffffu)};
}

float MaxAbs(float a, float b) {
  return std::max(std::abs(a), std::abs(b));
}

// A collider's shape in its object's axes, scaled by the object's scale.
ShapeDef ToShapeDef(const ColliderShape& c, glm::vec3 scale) {
  ShapeDef s;
  s.center = c.center * scale;
  switch (c.kind) {
    case ColliderKind::ColliderKind_Sphere:
      s.kind = ShapeKind::ShapeKind_Sphere;
      // A sphere cannot stretch unevenly, so the largest absolute scale counts: radius 0.5 under
      // scale (1, -3, 2) becomes 1.5.
      s.radius = c.radius * MaxAbs(MaxAbs(scale.x, scale.y), scale.z);
      break;
    case ColliderKind::ColliderKind_Capsule: {
      // Scripts can write any direction after loading, and d indexes the scale below, so it is
      // clamped. The radius takes the larger scale of the two other axes: for d = 1 and scale (2,
      // 3, 1), radius 0.5 becomes 1 and height 2 becomes 6.
      int d = std::clamp(c.direction, 0, 2);
      s.kind = ShapeKind::ShapeKind_Capsule;
      s.axis = d;
      s.radius = c.radius * MaxAbs(scale[(d + 1) % 3], scale[(d + 2) % 3]);
      s.height = c.height * std::abs(scale[d]);
      break;
    }
    case ColliderKind::ColliderKind_Box:
    default:
      s.kind = ShapeKind::ShapeKind_Box;
      // Full size becomes half extents, and abs undoes a mirroring scale: size 1 under scale -4
      // gives 2.
      s.halfExtents = glm::abs(c.size * scale) * 0.5f;
      break;
  }
  return s;
}

// Exact comparison works because stored poses are read back from the transform. NaN equals
// nothing, so a broken pose counts as changed and reaches the finite check in SyncPoses.
bool SamePose(const Pose& a, const Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

Pose PoseOf(const GameObject& o) {
  return {o.GetTransform().GetPosition(), o.GetTransform().GetRotation()};
}

bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Pose& p) {
  return Finite(p.position) && std::isfinite(p.rotation.w) &&
         Finite(glm::vec3(p.rotation.x, p.rotation.y, p.rotation.z));
}

// Accepts null, so the result of ObjectOfKey can be passed straight in.
bool Reportable(const GameObject* o) {
  return o && o->IsActiveInHierarchy() && !o->IsDestroyRequested();
}

}  // namespace

// One scene object's part of the world: its attached colliders, body and
// mover, and the world objects made from them.
struct PhysicsSystem::Record {
  Handle object;
  std::vector<Collider*> colliders;  // attached, in attach order (not the mover)
  CharacterController* mover = nullptr;
  Rigidbody* body = nullptr;

  struct Part {
    Collider* collider;
    WorldId id;
  };
  std::vector<Part> parts;            // colliders standing alone (triggers; statics without a body)
  std::vector<ColliderShape> shapes;  // every collider's shape as built, to notice edits
  std::vector<bool> triggers;
  WorldId bodyId = 0;
  WorldId moverId = 0;
  Pose pose;
  glm::vec3 scale{1.0f};
  // The object's change stamp when `pose` and `scale` were taken from it
  // (0: none taken): while it is the same, the object stands where it was.
  uint64_t stamp = 0;
  bool dirty = true;
  bool badPose = false;
  bool watching = false;  // counted in its object's transform
  bool moved = false;     // in moved_

  bool IsEmpty() const { return colliders.empty() && !mover && !body; }
  // Scaled but not rotated with the object, because the capsule stays upright.
  glm::vec3 MoverOffset() const { return mover ? mover->center.Get() * scale : glm::vec3(0.0f); }
};

// [SECTION] Set-up

PhysicsSystem::PhysicsSystem(World& engine, glm::vec3 gravity)
    : engine_(engine), world_(std::make_unique<detail::PhysicsWorld>()) {
  world_->SetGravity(gravity);
  Transform::SetMoveHook(&PhysicsSystem::OnMoved, this);
}

PhysicsSystem::~PhysicsSystem() {
  Transform::SetMoveHook(nullptr, nullptr);
}

void PhysicsSystem::OnMoved(void* self, GameObject& moved) {
  static_cast<PhysicsSystem*>(self)->MarkMoved(moved);
}

void PhysicsSystem::MarkMoved(GameObject& object) {
  // A body's pose being written back is taken by its record there and then.
  Record* r = &object == writingBack_ ? nullptr : FindRecord(object);
  if (r && !r->moved) {
    r->moved = true;
    moved_.push_back(r);
  }
  for (GameObject* child : object.GetChildren())
    if (child->GetTransform().GetWatchers() > 0) MarkMoved(*child);
}

// Adds one watch when a record gains its first component and takes it back when it loses the last.
// Acting only on a change keeps the count balanced however often this is called.
void PhysicsSystem::UpdateWatch(Record& r) {
  const bool want = !r.IsEmpty();
  if (want == r.watching) return;
  // Detaching runs while the object and its parents still stand (OnDisable,
  // OnDestroy); an object already gone takes its count with it.
  if (GameObject* object = engine_.ResolveObject(r.object))
    object->GetTransform().Watch(want ? 1 : -1);
  r.watching = want;
}

PhysicsSystem* PhysicsSystem::Find() {
  World* engine = World::TryGet();
  return engine ? engine->GetSystem<PhysicsSystem>() : nullptr;
}

// [SECTION] Records

PhysicsSystem::Record* PhysicsSystem::FindRecord(const GameObject& object) {
  auto it = records_.find(KeyOf(object.GetHandle()));
  return it == records_.end() ? nullptr : it->second.get();
}

PhysicsSystem::Record& PhysicsSystem::GetRecord(GameObject& object) {
  // The map owns records through unique_ptr, so the raw pointers in order_ and moved_ stay valid
  // when the map grows. order_ keeps the order of creation.
  auto& slot = records_[KeyOf(object.GetHandle())];
  if (!slot) {
    slot = std::make_unique<Record>();
    slot->object = object.GetHandle();
    order_.push_back(slot.get());
  }
  return *slot;
}

// Does nothing for an object without a record. anyDirty_ must be set along with the record's flag,
// or Sync would not look for it.
void PhysicsSystem::MarkDirty(GameObject& object) {
  if (Record* r = FindRecord(object)) {
    r->dirty = true;
    anyDirty_ = true;
  }
}

void PhysicsSystem::Attach(Collider& collider) {
  Record& r = GetRecord(collider.GetGameObject());
  if (auto* mover = dynamic_cast<CharacterController*>(&collider)) {
    r.mover = mover;
  } else if (std::find(r.colliders.begin(), r.colliders.end(), &collider) == r.colliders.end()) {
    r.colliders.push_back(&collider);
  }
  // Attaching only marks the record; the world objects are made at the next Sync, so several
  // components attached together cost one rebuild.
  r.dirty = anyDirty_ = true;
  UpdateWatch(r);
}

void PhysicsSystem::Detach(Collider& collider) {
  // Forgets the collider's contacts, so they end without an exit. If it comes back while still
  // overlapping, the pair is unknown and enters anew.
  Purge(KeyOf(collider.GetHandle()));
  Record* r = FindRecord(collider.GetGameObject());
  if (!r) return;
  if (r->mover == &collider) r->mover = nullptr;
  std::erase(r->colliders, &collider);
  r->dirty = anyDirty_ = true;
  UpdateWatch(*r);
  // Leaves the world now: a line test in the same callback must not see it.
  Rebuild(*r);
}

void PhysicsSystem::Attach(Rigidbody& body) {
  Record& r = GetRecord(body.GetGameObject());
  r.body = &body;
  r.dirty = anyDirty_ = true;
  UpdateWatch(r);
}

void PhysicsSystem::Detach(Rigidbody& body) {
  Purge(KeyOf(body.GetHandle()));
  Record* r = FindRecord(body.GetGameObject());
  if (!r || r->body != &body) return;
  // Must run while r->body still points at the body, because it saves the live velocities there.
  RemoveFromWorld(*r);
  r->body = nullptr;
  r->dirty = anyDirty_ = true;
  UpdateWatch(*r);
  Rebuild(*r);
}

void PhysicsSystem::RemoveFromWorld(Record& r) {
  // Saves the motion before the world object goes. A body moving at 3 m/s whose collider is
  // resized is removed and added again, and this stored value lets it go on at 3 m/s.
  if (r.bodyId && r.body) {
    r.body->velocity_ = world_->GetVelocity(r.bodyId);
    r.body->angularVelocity_ = world_->GetAngularVelocity(r.bodyId);
  }
  for (const Record::Part& p : r.parts) world_->Remove(p.id);
  world_->Remove(r.bodyId);
  world_->Remove(r.moverId);
  r.parts.clear();
  r.bodyId = r.moverId = 0;
}

void PhysicsSystem::Rebuild(Record& r) {
  RemoveFromWorld(r);
  r.dirty = false;
  checksStale_ = bodiesStale_ = true;
  GameObject* object = engine_.ResolveObject(r.object);
  if (!object || r.IsEmpty()) return;  // an empty record is dropped at the next sync
  r.pose = PoseOf(*object);
  r.scale = object->GetTransform().GetLossyScale();
  r.stamp = object->GetTransform().GetChangeStamp();
  // Reported by the pose sync, which looks again (no stamp); Bullet must never see it.
  if (!Finite(r.pose) || !Finite(r.scale)) r.stamp = 0;
  if (!Finite(r.pose)) r.pose = Pose{};
  if (!Finite(r.scale)) r.scale = glm::vec3(1.0f);
  const uint64_t owner = KeyOf(r.object);
  const bool moving = r.body || r.mover;

  r.shapes.clear();
  r.triggers.clear();
  for (Collider* c : r.colliders) {
    r.shapes.push_back(c->GetShape());
    r.triggers.push_back(c->isTrigger);
  }
  if (r.mover) r.shapes.push_back(r.mover->GetShape());

  if (r.body) {
    const Rigidbody& b = *r.body;
    ObjectDef def{.kind = WorldObjectKind::WorldObjectKind_Body,
                  .pose = r.pose,
                  .key = KeyOf(b.GetHandle()),
                  .owner = owner,
                  .friction = b.friction_,
                  .mass = b.mass_,
                  .drag = b.drag_,
                  .angularDrag = b.angularDrag_,
                  .kinematic = b.isKinematic_,
                  .useGravity = b.useGravity_,
                  .freezeRotation = b.freezeRotation_,
                  .velocity = b.velocity_};
    for (Collider* c : r.colliders)
      if (!c->isTrigger) def.shapes.push_back(ToShapeDef(c->GetShape(), r.scale));
    r.bodyId = world_->Add(def);
    if (!b.isKinematic_) world_->SetAngularVelocity(r.bodyId, b.angularVelocity_);
  }
  if (r.mover) {
    ShapeDef capsule = ToShapeDef(r.mover->GetShape(), r.scale);
    r.moverId = world_->Add({.kind = WorldObjectKind::WorldObjectKind_Mover,
                             .shapes = {capsule},
                             .pose = {.position = r.pose.position + r.MoverOffset()},
                             .key = KeyOf(r.mover->GetHandle()),
                             .owner = owner});
  }
  for (Collider* c : r.colliders) {
    if (r.body && !c->isTrigger) continue;  // part of the body
    WorldId id = world_->Add({.kind = c->isTrigger ? WorldObjectKind::WorldObjectKind_Trigger
                                                   : WorldObjectKind::WorldObjectKind_Static,
                              .shapes = {ToShapeDef(c->GetShape(), r.scale)},
                              .pose = r.pose,
                              .key = KeyOf(c->GetHandle()),
                              .owner = owner,
                              .moving = moving});
    r.parts.push_back({c, id});
  }
}

void PhysicsSystem::Sync() {
  if (anyDirty_) {
    anyDirty_ = false;
    for (Record* r : order_)
      if (r->dirty) Rebuild(*r);
    // Drop records nothing is attached to any more.
    std::erase_if(moved_, [](Record* r) { return r->IsEmpty(); });
    // Dropping records changes order_, from which both cached lists are collected.
    checksStale_ = bodiesStale_ = true;
    // Erasing from records_ destroys the record, so its pointer had to leave moved_ before this.
    // The key is read from the record before it goes.
    std::erase_if(order_, [this](Record* r) {
      if (!r->IsEmpty()) return false;
      records_.erase(KeyOf(r->object));
      return true;
    });
  }
}

// Follows what moved since the last step (the transforms' change notices),
// and once a step (`shapes`) edits of collider fields and scales. A line test
// between steps follows moves only, so the moved list stays for the step.
void PhysicsSystem::SyncPoses(bool shapes) {
  Sync();
  for (Record* r : moved_) {
    GameObject* object = engine_.ResolveObject(r->object);
    if (!object || r->IsEmpty()) continue;
    // Told of a move it made itself (a body's pose written back), or of one
    // already followed by a line test.
    const uint64_t stamp = object->GetTransform().GetChangeStamp();
    if (stamp == r->stamp) continue;
    if (shapes && object->GetTransform().GetLossyScale() != r->scale) {
      Rebuild(*r);
      continue;
    }
    Pose pose = PoseOf(*object);
    if (SamePose(pose, r->pose)) {
      r->stamp = stamp;
      continue;
    }
    // A script that put an object at infinity (or NaN) leaves its colliders
    // where they were; reported once until it is back.
    if (!Finite(pose)) {
      if (!r->badPose)
        engine_.ReportContentError(object->GetPath() +
                                   " was moved to a position that is not a number");
      r->badPose = true;
      continue;
    }
    r->badPose = false;
    r->pose = pose;
    r->stamp = stamp;
    if (r->bodyId) world_->SetPose(r->bodyId, pose);
    if (r->moverId) world_->SetPose(r->moverId, {.position = pose.position + r->MoverOffset()});
    for (const Record::Part& p : r->parts) world_->SetPose(p.id, pose);
  }
  if (!shapes) return;
  for (Record* r : moved_) r->moved = false;
  moved_.clear();
  CheckShapes();
}

void PhysicsSystem::CheckShapes() {
  // Every record took its colliders' shapes when it was built: unless a
  // collider field was written since the last comparison, they all still match.
  const uint64_t edits = colliderEdits.load(std::memory_order_relaxed);
  if (edits == comparedEdits_) return;
  // Takes the count read before the comparison, so a write that is counted while comparing causes
  // another comparison at the next step.
  comparedEdits_ = edits;
  if (checksStale_) {
    shapeChecks_.clear();
    for (Record* r : order_) {
      // A record whose object is gone was not built: nothing to compare.
      if (r->shapes.size() != r->colliders.size() + (r->mover ? 1 : 0)) continue;
      size_t i = 0;
      for (Collider* c : r->colliders) {
        shapeChecks_.push_back({c, r, r->shapes[i], r->triggers[i]});
        ++i;
      }
      // i is now one past the colliders, which is where Rebuild put the mover's shape.
      if (r->mover) shapeChecks_.push_back({r->mover, r, r->shapes[i], r->mover->isTrigger});
    }
    checksStale_ = false;
  }
  reshaped_.clear();
  // The checks of one record stand next to each other, so looking at the last entry is enough to
  // list a record once, even if several of its colliders changed.
  for (const ShapeCheck& k : shapeChecks_)
    if (!(k.collider->GetShape() == k.shape) || k.collider->isTrigger != k.trigger)
      if (reshaped_.empty() || reshaped_.back() != k.record) reshaped_.push_back(k.record);
  for (Record* r : reshaped_) Rebuild(*r);
}

void PhysicsSystem::WriteBackBodies() {
  if (bodiesStale_) {
    bodyRecords_.clear();
    for (Record* r : order_)
      if (r->bodyId && r->body) bodyRecords_.push_back(r);
    bodiesStale_ = false;
  }
  for (Record* r : bodyRecords_) {
    if (!r->bodyId || !r->body || r->body->isKinematic_) continue;
    GameObject* object = engine_.ResolveObject(r->object);
    if (!object) continue;
    Pose p = world_->GetPose(r->bodyId);
    Transform& t = object->GetTransform();
    writingBack_ = object;
    t.SetPosition(p.position);
    t.SetRotation(p.rotation);
    writingBack_ = nullptr;
    // Read back through the transform, so the next sync sees no script move.
    r->pose = PoseOf(*object);
    r->stamp = t.GetChangeStamp();
    r->body->velocity_ = world_->GetVelocity(r->bodyId);
    for (const Record::Part& part : r->parts) world_->SetPose(part.id, r->pose);
  }
}

// [SECTION] Frame hooks

void PhysicsSystem::FixedStep(float dt) {
  // The scene goes into the world first, so the step sees the latest moves and field edits. The
  // results then go back to the transforms.
  SyncPoses(true);
  world_->Step(dt);
  WriteBackBodies();
}

// Callbacks can reach this while ReportContacts is delivering. It edits just the two lists that
// `deliver` checks against, not the ones being iterated.
void PhysicsSystem::Purge(uint64_t key) {
  auto involves = [key](const std::pair<uint64_t, uint64_t>& p) {
    return p.first == key || p.second == key;
  };
  std::erase_if(contacts_, involves);
  std::erase_if(exiting_, involves);
}

GameObject* PhysicsSystem::ObjectOfKey(uint64_t key) const {
  Component* c = engine_.ResolveComponent(HandleOf(key));
  return c ? &c->GetGameObject() : nullptr;
}

void PhysicsSystem::ReportContacts() {
  // Nothing runs between the step and the reports, but colliders on children
  // of a body that moved must follow it first.
  if (!moved_.empty()) SyncPoses(false);
  Sync();
  overlaps_.clear();
  world_->CollectOverlaps(overlaps_);

  // The overlaps come sorted, as the contacts are kept: one walk of both
  // tells new contacts, standing ones and ended ones apart.
  now_.clear();
  enters_.clear();
  stays_.clear();
  exiting_.clear();
  // Position in the old contacts. With contacts (1,5), (2,6) and overlaps (1,5), (3,4): the first
  // pair matches and stays, (2,6) sorts before (3,4) and so has ended, and (3,4) enters.
  size_t kept = 0;
  auto ended = [this](const ContactPair& pair) {
    // A side being destroyed or gone ends its contacts silently.
    if (Reportable(ObjectOfKey(pair.first)) && Reportable(ObjectOfKey(pair.second)))
      exiting_.push_back(pair);
  };
  for (const detail::OverlapPair& o : overlaps_) {
    // A skipped overlap is missing from the new contacts. If it was a contact before, the walk
    // passes it to `ended`, which drops it without an exit for the same reason.
    if (!Reportable(ObjectOfKey(o.trigger)) || !Reportable(ObjectOfKey(o.other))) continue;
    const ContactPair pair{o.trigger, o.other};
    while (kept < contacts_.size() && contacts_[kept] < pair) ended(contacts_[kept++]);
    const bool standing = kept < contacts_.size() && contacts_[kept] == pair;
    if (standing) ++kept;
    (standing ? stays_ : enters_).push_back(pair);
    now_.push_back(pair);
  }
  while (kept < contacts_.size()) ended(contacts_[kept++]);
  // The new contacts must be in place before the first callback, because `deliver` looks pairs up
  // in them and Purge removes pairs from them.
  contacts_.swap(now_);

  // A callback may switch a collider off or deactivate an object: every
  // report checks that its contact still stands. The lists delivered from are
  // copies of this step's, so a callback's changes never move them.
  exits_.assign(exiting_.begin(), exiting_.end());
  auto deliver = [this](TriggerPhase phase, const ContactPair& pair,
                        const std::vector<ContactPair>& standing) {
    // Purge keeps the remaining pairs in order, so the binary search stays valid during delivery.
    // Exits are looked up in exiting_, since they have already left contacts_.
    if (!std::binary_search(standing.begin(), standing.end(), pair)) return;
    GameObject* a = ObjectOfKey(pair.first);
    GameObject* b = ObjectOfKey(pair.second);
    // Resolved and tested again for each report, because an earlier callback may have deactivated
    // or destroyed either object.
    if (!Reportable(a) || !Reportable(b)) return;
    engine_.DispatchTrigger(phase, *a, *b);
  };
  for (const ContactPair& pair : enters_)
    deliver(TriggerPhase::TriggerPhase_Enter, pair, contacts_);
  for (const ContactPair& pair : stays_) deliver(TriggerPhase::TriggerPhase_Stay, pair, contacts_);
  for (const ContactPair& pair : exits_) deliver(TriggerPhase::TriggerPhase_Exit, pair, exiting_);
  exiting_.clear();
}

// [SECTION] Movers and queries

uint8_t PhysicsSystem::Move(CharacterController& mover, glm::vec3 motion, glm::vec3& velocity) {
  velocity = glm::vec3(0.0f);
  if (!mover.IsActiveAndEnabled()) return CollisionFlags_None;
  if (!Finite(motion)) {
    engine_.ReportContentError("CharacterController.Move was given a motion that is not a number");
    return CollisionFlags_None;
  }
  Sync();
  GameObject& object = mover.GetGameObject();
  Record* r = FindRecord(object);
  if (!r || !r->moverId) return CollisionFlags_None;
  Transform& t = object.GetTransform();
  glm::vec3 start = t.GetPosition();
  if (!Finite(start)) return CollisionFlags_None;
  world_->SetPose(r->moverId, {.position = start + r->MoverOffset()});
  detail::MoveResult result = world_->MoveMover(r->moverId, motion,
                                                {.slopeLimit = mover.slopeLimit,
                                                 .stepOffset = mover.stepOffset,
                                                 .skinWidth = mover.skinWidth,
                                                 .wasGrounded = mover.IsGrounded()});
  t.SetPosition(result.position - r->MoverOffset());
  r->pose = PoseOf(object);
  r->stamp = t.GetChangeStamp();
  for (const Record::Part& p : r->parts) world_->SetPose(p.id, r->pose);
  if (r->bodyId) world_->SetPose(r->bodyId, r->pose);
  float dt = Time::GetDeltaTime();
  if (dt > 0.0f) velocity = (t.GetPosition() - start) / dt;
  return result.flags;
}

std::optional<RaycastHit> PhysicsSystem::Linecast(glm::vec3 start, glm::vec3 end) {
  // A segment with a NaN or infinite end counts as a miss and does not reach the world.
  if (!Finite(start) || !Finite(end)) return std::nullopt;
  // Follows moves only; the full comparison of shapes and scales is left to the physics step.
  SyncPoses(false);
  std::optional<detail::RayHit> hit = world_->RayTest(start, end);
  if (!hit) return std::nullopt;
  // The key belongs to a collider, a mover or a rigid body, depending on what was hit; each leads
  // to its object.
  return RaycastHit{hit->point, hit->normal, hit->distance, Ref<GameObject>(ObjectOfKey(hit->key))};
}

std::vector<RaycastHit> PhysicsSystem::LinecastAll(glm::vec3 start, glm::vec3 end) {
  std::vector<RaycastHit> out;
  if (!Finite(start) || !Finite(end)) return out;
  SyncPoses(false);
  for (const detail::RayHit& hit : world_->RayTestAll(start, end))
    out.push_back({hit.point, hit.normal, hit.distance, Ref<GameObject>(ObjectOfKey(hit.key))});
  return out;
}

glm::vec3 PhysicsSystem::GetGravity() const {
  return world_->GetGravity();
}
void PhysicsSystem::SetGravity(glm::vec3 gravity) {
  world_->SetGravity(gravity);
}

// [SECTION] Bodies

uint64_t PhysicsSystem::BodyWorldId(const Rigidbody& body) {
  // Returns 0 for a body without a world object. The sync comes before the lookup, so a body
  // enabled a moment ago already has its id.
  if (!body.IsAttached()) return 0;
  Sync();
  Record* r = FindRecord(body.GetGameObject());
  // The record may hold another body of the same object, whose id must not be handed out for this
  // one.
  return r && r->body == &body ? r->bodyId : 0;
}

glm::vec3 PhysicsSystem::GetVelocity(const Rigidbody& body) {
  WorldId id = static_cast<WorldId>(BodyWorldId(body));
  return id ? world_->GetVelocity(id) : body.velocity_;
}

void PhysicsSystem::SetVelocity(Rigidbody& body, glm::vec3 velocity) {
  if (body.isKinematic_) return;
  // Stored for a body outside the world. The lookup below may rebuild the body and save its old
  // velocity over this one, so the world is given the new value after it.
  body.velocity_ = velocity;
  if (WorldId id = static_cast<WorldId>(BodyWorldId(body))) world_->SetVelocity(id, velocity);
}

glm::vec3 PhysicsSystem::GetAngularVelocity(const Rigidbody& body) {
  WorldId id = static_cast<WorldId>(BodyWorldId(body));
  return id ? world_->GetAngularVelocity(id) : body.angularVelocity_;
}

void PhysicsSystem::SetAngularVelocity(Rigidbody& body, glm::vec3 velocity) {
  if (body.isKinematic_) return;
  body.angularVelocity_ = velocity;
  if (WorldId id = static_cast<WorldId>(BodyWorldId(body)))
    world_->SetAngularVelocity(id, velocity);
}

void PhysicsSystem::AddForce(Rigidbody& body, glm::vec3 force) {
  // Without a world object the force is lost, since nothing stores it for later.
  if (WorldId id = static_cast<WorldId>(BodyWorldId(body))) world_->AddForce(id, force);
}

void PhysicsSystem::ApplySettings(Rigidbody& body) {
  WorldId id = static_cast<WorldId>(BodyWorldId(body));
  // Nothing is lost by returning: Rebuild reads the same members when the body enters the world.
  if (!id) return;
  // Pushes the whole set whichever setter was called. The world object stays the same one, so no
  // rebuild is needed.
  world_->SetMass(id, body.mass_);
  world_->SetDrag(id, body.drag_);
  world_->SetAngularDrag(id, body.angularDrag_);
  world_->SetUseGravity(id, body.useGravity_);
  world_->SetFreezeRotation(id, body.freezeRotation_);
  world_->SetFriction(id, body.friction_);
  world_->SetKinematic(id, body.isKinematic_);
  // Velocity writes to a kinematic body are ignored, so what it still has from its dynamic time is
  // cleared here.
  if (body.isKinematic_) body.velocity_ = body.angularVelocity_ = glm::vec3(0.0f);
}

void InstallPhysicsSystem(World& engine, glm::vec3 gravity) {
  if (!engine.GetSystem<PhysicsSystem>())
    engine.AddSystem(std::make_unique<PhysicsSystem>(engine, gravity));
}

}  // namespace hearth
