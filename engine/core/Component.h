// Component: the base of every engine and script component.
//
// Lifecycle, driven by the engine (see engine/hub/Engine.h for the frame order):
// - Awake: once, when the object is created or loaded active, or on its first
//   activation if it was inactive.
// - OnEnable / OnDisable: whenever the component becomes enabled on an active
//   object, or stops being so.
// - Start: once, before the first Update, on the first frame on which the
//   component is enabled on an active object.
// - Update, LateUpdate, FixedUpdate: per frame / per fixed step while enabled
//   on an active object.
// - OnTriggerEnter / Stay / Exit: contact reports of trigger volumes, given the
//   other object; they reach every component of both objects.
// - OnDestroy: when the object or component is removed at the end of a frame.
// - OnLoaded: after content has set the fields, before Awake (engine
//   components clamp or apply their values here).
//
// Script classes derive only from Component, and register their fields and
// operations in a static Register(TypeBuilder<T>&) beside the class.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace hearth {

class GameObject;
class Transform;
struct TypeInfo;
class Engine;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Components are kept in slabs by size, one after the other in the order
  // they are made, so the per-frame passes walk memory forwards.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
  }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }

  // [SECTION] Identity
  GameObject& GetGameObject() const;
  Transform& GetTransform() const;
  const TypeInfo* GetType() const { return type_; }
  const char* GetTypeName() const;
  Handle GetHandle() const { return handle_; }
  // True for a live component attached to an object of the world.
  bool IsAttached() const { return owner_ != nullptr; }
  // Removed at the end of a frame (its slot is gone; only the engine still holds it).
  bool IsDestroyed() const { return destroyed_; }

  // [SECTION] Enabled flag
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // [SECTION] Hooks
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(GameObject& other) {}
  virtual void OnTriggerStay(GameObject& other) {}
  virtual void OnTriggerExit(GameObject& other) {}
  virtual void OnDestroy() {}
  virtual void OnLoaded() {}

  // [SECTION] Sequences and delayed calls
  // Runs `sequence` at once up to its first wait. On an inactive object it does
  // nothing but log a warning.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  // Ends every sequence this component started.
  void StopAllSequences();
  // Calls the registered operation `operation` of this component after
  // `seconds` of game time; survives deactivation, ends when the object is destroyed.
  void Invoke(std::string_view operation, double seconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;

 private:
  friend class Engine;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  Handle handle_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyed_ = false;
  uint8_t lists_ = 0;  // which per-frame lists the engine keeps it in
};

}  // namespace hearth
