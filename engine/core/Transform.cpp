/*
 * Works out world placement from local values on demand and carries changes down the tree. The
 * setters end by storing a local value and calling Changed(), which marks the subtree; the next
 * read of a world value runs Refresh(), which brings the parents up to date first. World-space
 * setters go through the parent's placement to find the local value. The move hook and the
 * listener table are globals shared by all transforms.
 */
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.h"

namespace hearth {

namespace {
Transform::MoveHook gMoveHook = nullptr;
void* gMoveContext = nullptr;

struct ListenerSlot {
  Transform::MoveListener listener = nullptr;
  void* context = nullptr;
};
ListenerSlot gListeners[Transform::kMaxListeners];

// fmod keeps the sign, so -90 stays -90 and needs the added turn to become 270; 750 becomes 30.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // fmod can leave 360 - epsilon rounding to 360 in float.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

glm::quat Transform::QuatFromEuler(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  // heading * pitch * roll: roll is applied first.
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

// The same rotation comes back, but not always the same angles, since pitch is extracted within 90
// degrees of level: (100, 0, 0) reads as about (80, 180, 180).
glm::vec3 Transform::EulerFromQuat(glm::quat q) {
  glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  float heading = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(m, heading, pitch, roll);
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(heading)),
          Wrap360(glm::degrees(roll))};
}

void Transform::SetMoveHook(MoveHook hook, void* context) {
  gMoveHook = hook;
  gMoveContext = context;
}

int Transform::AddMoveListener(MoveListener listener, void* context) {
  for (int id = 0; id < kMaxListeners; ++id)
    if (!gListeners[id].listener) {
      gListeners[id] = {listener, context};
      return id;
    }
  return -1;
}

void Transform::RemoveMoveListener(int id) {
  if (id >= 0 && id < kMaxListeners) gListeners[id] = {};
}

// An id of -1 from a full table is ignored here. Each id owns one bit of the 8-bit `listeners_`,
// so kMaxListeners cannot grow past 8 without a wider field.
void Transform::Listen(int id, bool on) {
  if (id < 0 || id >= kMaxListeners) return;
  const auto bit = static_cast<uint8_t>(1u << id);
  listeners_ = on ? (listeners_ | bit) : (listeners_ & ~bit);
}

void Transform::MarkChanged(uint64_t stamp) {
  // A part already marked has everything below it marked: the walk ends there.
  dirty_ = true;
  stamp_ = stamp;
  // Listeners run before the children are marked, so a child that was up to date still gives its
  // old placement during the call.
  if (listeners_)
    for (int id = 0; id < kMaxListeners; ++id)
      if ((listeners_ >> id) & 1u && gListeners[id].listener)
        gListeners[id].listener(gListeners[id].context, *owner_);
  for (GameObject* child : owner_->GetChildren()) {
    Transform& t = child->GetTransform();
    if (!t.dirty_) t.MarkChanged(stamp);
  }
}

void Transform::Refresh() const {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
  // Reading the parent through World() refreshes the chain from the root down. No clean part is
  // then left under a marked one, which the early end in MarkChanged() relies on.
  if (const Transform* parent = ParentTransform()) {
    const WorldPlacement& above = parent->World();
    world_.matrix = above.matrix * local;
    world_.rotation = glm::normalize(above.rotation * localRotation_);
    // Multiplied axis by axis, ignoring rotation. Under a parent scaled (2, 1, 1), a child turned
    // 90 degrees about z still reports 2 on x, though the matrix stretches its y axis.
    world_.scale = above.scale * localScale_;
  } else {
    world_.matrix = local;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  dirty_ = false;
}

void Transform::NotifyMoved() {
  if (gMoveHook) gMoveHook(gMoveContext, *owner_);
}

void Transform::Watch(int delta) {
  watchers_ += delta;
  WatchAbove(delta);
}

// Follows the current parent links and leaves this object's own count alone. Moving an object with
// 3 watchers takes -3 before the parent changes and +3 after.
void Transform::WatchAbove(int delta) {
  for (GameObject* p = owner_->GetParent(); p; p = p->GetParent()) p->GetTransform().watchers_ += delta;
}

const Transform* Transform::ParentTransform() const {
  GameObject* parent = owner_->GetParent();
  return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetPosition(glm::vec3 worldPosition) {
  const Transform* parent = ParentTransform();
  localPosition_ = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
  Changed();
}

void Transform::SetRotation(glm::quat worldRotation) {
  const Transform* parent = ParentTransform();
  // Undoes the parent's turn: under a parent heading 90, a world heading of 120 is stored as 30.
  localRotation_ =
      glm::normalize(parent ? glm::inverse(parent->GetRotation()) * worldRotation : worldRotation);
  Changed();
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(GetLocalToWorld() * glm::vec4(local, 1.0f));
}

// The matrix must be invertible, so no scale at or above this object may be zero on an axis.
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(GetLocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::Translate(glm::vec3 delta, Space space) {
  // Rotation alone is applied, so the object's scale does not lengthen the step.
  glm::vec3 worldDelta = space == Space::Space_Self ? GetRotation() * delta : delta;
  SetPosition(GetPosition() + worldDelta);
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat turn = QuatFromEuler(eulerDegrees);
  if (space == Space::Space_Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    localRotation_ = glm::normalize(localRotation_ * turn);
    Changed();
  } else {
    SetRotation(turn * GetRotation());
  }
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 up) {
  glm::vec3 dir = worldTarget - GetPosition();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 right = glm::cross(up, dir);
  if (glm::dot(right, right) < 1e-12f) {
    // Looking straight along `up`: any right axis will do.
    right = glm::cross(glm::vec3(0, 0, 1), dir);
    if (glm::dot(right, right) < 1e-12f) right = glm::vec3(1, 0, 0);
  }
  right = glm::normalize(right);
  // `dir` and `right` are perpendicular unit vectors here, so the result needs no normalizing.
  glm::vec3 newUp = glm::cross(dir, right);
  glm::mat3 basis(right, newUp, dir);
  SetRotation(glm::quat_cast(basis));
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  // A zero axis has no direction to normalize, so the call does nothing.
  if (glm::dot(axis, axis) < 1e-12f) return;
  glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + turn * (GetPosition() - point));
  SetRotation(turn * GetRotation());
}

}  // namespace hearth
