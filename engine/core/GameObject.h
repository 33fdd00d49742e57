// GameObject: a named, tagged scene object with a transform, children and
// components. The engine owns every object; hold them through Ref<GameObject>.
//
// Contract:
// - SetActive changes the object's own flag; it is active in the hierarchy only
//   while it and all its parents are active. Inactive objects do no per-frame
//   work, their sequences end, and their colliders leave the physics world.
// - Destroy (World.h) takes effect at the end of the frame.
// - GetChild with an index out of range reports a content error and returns nullptr.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

namespace hearth {

class Scene;

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // [SECTION] Identity
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  Handle GetHandle() const { return handle_; }
  Scene* GetScene() const { return scene_; }
  // "/Root/Child/Grandchild"
  std::string GetPath() const;
  // The stand-in handed out for an empty Ref; it belongs to no scene.
  bool IsStandIn() const { return standIn_; }
  bool IsDestroyRequested() const { return destroyRequested_; }

  // [SECTION] Activation
  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // [SECTION] Transform and hierarchy
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  GameObject* GetParent() const { return parent_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  const std::vector<GameObject*>& GetChildren() const { return children_; }
  // Moves this object under `parent` (nullptr: a root of its scene).
  void SetParent(GameObject* parent, bool keepWorldPosition = true);
  // A descendant by relative path, "Child/Grandchild"; nullptr if none.
  GameObject* FindChild(std::string_view relativePath) const;

  // [SECTION] Components
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->IsDestroyed()) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->IsDestroyed()) out.push_back(p);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* own = GetComponent<T>()) return own;
    for (GameObject* child : children_)
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  T* AddComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    AttachComponent(std::move(owned), typeid(T));
    return raw;
  }
  Component* AddComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& GetComponentList() const { return components_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Scheduler;
  friend GameObject& detail::ObjectStandIn();
  GameObject();
  void AttachComponent(std::unique_ptr<Component> component, std::type_index type);

  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<SequenceId> sequences_;
  Scene* scene_ = nullptr;
  Handle handle_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool tearingDown_ = false;  // its components are being disabled and destroyed now
  bool standIn_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace hearth

// [SECTION] Ref<T> definitions (need both GameObject and Component complete)
namespace hearth {

template <class T>
Ref<T>::Ref(T* target) {
  if (target) handle_ = target->GetHandle();
}

template <class T>
T* Ref<T>::Get() const {
  if (handle_.index == 0) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    return detail::ResolveObject(handle_.index, handle_.generation);
  } else {
    return dynamic_cast<T*>(detail::ResolveComponent(handle_.index, handle_.generation));
  }
}

template <class T>
T& Ref<T>::Resolve() const {
  if (T* target = Get()) return *target;
  if constexpr (std::is_same_v<T, GameObject>) {
    detail::ReportEmptyRef("scene object");
    return detail::ObjectStandIn();
  } else {
    detail::ReportEmptyRef(typeid(T).name());
    return detail::ComponentStandIn<T>();
  }
}

}  // namespace hearth
