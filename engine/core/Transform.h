// Transform: position, rotation and scale of a scene object, local to its
// parent, with world accessors.
//
// Axes: x right, y up, z forward. Euler angles are degrees, applied roll (about
// z), then pitch (about x), then heading (about y); Forward() is the rotation
// applied to (0, 0, 1). Euler getters return angles in [0, 360).
//
// Change notice: an engine system that keeps world poses of its own (physics)
// watches the objects it keeps; every change of a watched transform, or of
// one above it (parents move their children), calls the system's hook with
// the object whose transform changed, so nothing has to be compared each step.
//
// World placement kept: the world matrix, rotation and scale are worked out
// once after a change and kept until this transform or one above it changes
// again. A change marks the subtree below once (a part already marked has its
// whole subtree marked), and gives every part newly marked a fresh change
// stamp. Systems that keep something per object (the model renderers' motion,
// the minimap's marks, the shadows) compare stamps instead of placements, and
// a move listener hears of an object as it is newly marked, so still objects
// cost them nothing a frame.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace hearth {

class GameObject;

enum class Space { Space_Self, Space_World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner), stamp_(++stampCounter_) {}

  // [SECTION] Local values (relative to the parent)
  glm::vec3 GetLocalPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    Changed();
  }
  glm::quat GetLocalRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  glm::vec3 GetLocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = QuatFromEuler(degrees);
    Changed();
  }
  glm::vec3 GetLocalScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    Changed();
  }

  // [SECTION] World values (kept between changes)
  glm::vec3 GetPosition() const { return glm::vec3(World().matrix[3]); }
  void SetPosition(glm::vec3 worldPosition);
  glm::quat GetRotation() const { return World().rotation; }
  void SetRotation(glm::quat worldRotation);
  glm::vec3 GetEulerAngles() const { return EulerFromQuat(GetRotation()); }
  void SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  glm::vec3 GetLossyScale() const { return World().scale; }
  const glm::mat4& GetLocalToWorld() const { return World().matrix; }

  glm::vec3 Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return GetRotation() * glm::vec3(0, 1, 0); }

  // [SECTION] Movement
  // Moves by `delta`, given in the object's own axes (Space_Self) or the world's.
  void Translate(glm::vec3 delta, Space space = Space::Space_Self);
  // Turns by Euler degrees about the object's own axes or the world's.
  void Rotate(glm::vec3 eulerDegrees, Space space = Space::Space_Self);
  // Turns so Forward() points at `worldTarget`, keeping `up` as close to up as it can.
  void LookAt(glm::vec3 worldTarget, glm::vec3 up = {0, 1, 0});
  // Turns the object about the world axis through `point` by `degrees`,
  // moving its position and its rotation.
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);

  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::vec3 TransformDirection(glm::vec3 local) const { return GetRotation() * local; }
  glm::vec3 InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(GetRotation()) * world;
  }

  // [SECTION] Euler helpers (degrees, roll then pitch then heading)
  static glm::quat QuatFromEuler(glm::vec3 degrees);
  static glm::vec3 EulerFromQuat(glm::quat q);

  // [SECTION] Change notice (engine systems)
  using MoveHook = void (*)(void* context, GameObject& moved);
  // One hook at a time (the running engine's physics); nullptr removes it.
  static void SetMoveHook(MoveHook hook, void* context);
  // `delta` watchers more (or fewer) for this object: counted here and in
  // every transform above, so a parent knows it has watched objects below.
  void Watch(int delta);
  // Watched objects at or below this one.
  int GetWatchers() const { return watchers_; }
  // Marks the subtree and tells the hook and the listeners; the setters call
  // it, and the engine after a change made without a setter (a new parent).
  void Changed() {
    if (!dirty_) MarkChanged(++stampCounter_);
    if (watchers_ > 0) NotifyMoved();
  }

  // [SECTION] Change stamps and move listeners (engine systems)
  // A number that differs whenever this object's world placement may have
  // changed since it was last read (its own change, or one above it).
  uint64_t GetChangeStamp() const {
    World();
    return stamp_;
  }
  using MoveListener = void (*)(void* context, GameObject& moved);
  // Up to kMaxListeners at a time; the id for Listen, or -1 when all are taken.
  static constexpr int kMaxListeners = 8;
  static int AddMoveListener(MoveListener listener, void* context);
  static void RemoveMoveListener(int id);
  // Listener `id` hears of this object each time it is newly marked changed:
  // after it was heard of, the next such word comes only once its placement
  // (or its change stamp) has been read again.
  void Listen(int id, bool on);

 private:
  friend class Engine;
  struct WorldPlacement {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  const Transform* ParentTransform() const;
  // The kept world placement, worked out again first if it is marked.
  const WorldPlacement& World() const {
    if (dirty_) Refresh();
    return world_;
  }
  void Refresh() const;
  void MarkChanged(uint64_t stamp);
  void NotifyMoved();
  // The parent chain above this object gains `delta` watchers (re-parenting).
  void WatchAbove(int delta);

  static inline uint64_t stampCounter_ = 0;
  GameObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable WorldPlacement world_;
  uint64_t stamp_ = 0;
  int watchers_ = 0;
  uint8_t listeners_ = 0;  // a bit per move listener
  mutable bool dirty_ = true;
};

}  // namespace hearth
