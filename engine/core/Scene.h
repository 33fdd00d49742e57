// Scene: the objects loaded from one scene file (or built in code), as a tree
// of roots. The engine owns the objects; the scene lists its roots.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace hearth {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}

  const std::string& GetName() const { return name_; }
  const std::string& GetFile() const { return file_; }
  void SetFile(std::string file) { file_ = std::move(file); }
  const std::vector<GameObject*>& GetRoots() const { return roots_; }

  // By absolute path "/Root/Child"; nullptr when nothing has that path.
  GameObject* Find(std::string_view path) const;
  // Every object, parents before children, roots in order.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;
  std::vector<GameObject*> FindWithTag(std::string_view tag, bool includeInactive = false) const;

  // The first component of type T in tree order (active objects only unless asked).
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (GameObject* root : roots_)
      if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& o) {
      if (!includeInactive && !o.IsActiveInHierarchy()) return;
      for (T* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
  }

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  std::string file_;
  std::vector<GameObject*> roots_;
};

}  // namespace hearth
