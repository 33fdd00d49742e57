#include "engine/core/GameObject.h"

#include "engine/core/World.h"
#include "engine/core/Registry.h"

namespace hearth {

GameObject::GameObject() : transform_(*this) {}
GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  if (standIn_) return;
  World::Get().SetTag(*this, std::move(tag));
}

std::string GameObject::GetPath() const {
  // A root ends the recursion and supplies the leading slash.
  if (!parent_) return "/" + name_;
  return parent_->GetPath() + "/" + name_;
}

void GameObject::SetActive(bool active) {
  if (standIn_) return;
  World::Get().SetObjectActive(*this, active);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) {
    if (World* e = World::TryGet())
      e->ReportContentError(GetPath() + " has no child " + std::to_string(index) + " (it has " +
                            std::to_string(children_.size()) + ")");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (standIn_) return;
  World::Get().SetParent(*this, parent, keepWorldPosition);
}

GameObject* GameObject::FindChild(std::string_view relativePath) const {
  const GameObject* at = this;
  while (!relativePath.empty()) {
    size_t slash = relativePath.find('/');
    std::string_view part = relativePath.substr(0, slash);
    relativePath =
        slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    // Skipping empty parts makes "/A//B" equal to "A/B", still searched from this object; an empty
    // path returns the object itself.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at->parent_;
      if (!at) return nullptr;
      continue;
    }
    const GameObject* next = nullptr;
    // Among children sharing a name the first in order wins; a dead end below it doesn't try the
    // others.
    for (const GameObject* c : at->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  std::unique_ptr<Component> c = type.create();
  // Taken before the move, which leaves `c` null.
  Component* raw = c.get();
  AttachComponent(std::move(c), type.type);
  return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::type_index type) {
  World::Get().AttachComponent(*this, std::move(component), type);
}

}  // namespace hearth
