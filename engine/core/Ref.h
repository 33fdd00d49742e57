// Ref<T>: a handle to a scene object or a component that reads empty once its
// target is destroyed. Components hold Refs, never raw pointers to other objects.
//
// Contract:
// - Get() returns the live target or nullptr.
// - operator-> on an empty Ref reports a content error (naming the script that
//   used it) and returns a detached stand-in object, so a missing scene
//   assignment never crashes the game. Check with `if (ref)` where emptiness is
//   expected.
// - After every co_await, go through the Ref again: the target may be gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace hearth {

class GameObject;
class Component;

namespace detail {
GameObject* ResolveObject(uint32_t index, uint32_t generation);
Component* ResolveComponent(uint32_t index, uint32_t generation);
void ReportEmptyRef(const char* what);
GameObject& ObjectStandIn();
// A detached, default-constructed component of type T handed out for an empty Ref.
template <class T>
T& ComponentStandIn() {
  static T standIn;
  return standIn;
}
}  // namespace detail

// Slot address of an object or component; index 0 means null, so a
// value-initialised handle is empty.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
      : handle_(other.GetHandle()) {}

  // The live target, or nullptr.
  T* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Resolve(); }
  T& operator*() const { return Resolve(); }
  bool operator==(const Ref& other) const { return handle_ == other.handle_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  Handle GetHandle() const { return handle_; }
  static Ref FromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

 private:
  T& Resolve() const;
  Handle handle_;
};

}  // namespace hearth
