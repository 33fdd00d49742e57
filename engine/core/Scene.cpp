/*
 * Finds objects by walking the scene's tree from its roots; the tag search filters the depth-first
 * walk, so its results keep tree order.
 */
#include "engine/core/Scene.h"

namespace hearth {

GameObject* Scene::Find(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->GetName() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // Roots may share a name: for "/A/B", a first A without B does not end the search, and a later
    // A is tried.
    if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    fn(*o);
    // Read only after fn returns, so fn must leave o alive; pushing in reverse makes the first
    // child pop next.
    const auto& children = o->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag, bool includeInactive) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& o) {
    if (o.CompareTag(tag) && (includeInactive || o.IsActiveInHierarchy())) out.push_back(&o);
  });
  return out;
}

}  // namespace hearth
