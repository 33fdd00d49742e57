// Guards for what the scene content must provide: an entry of a list, an
// assigned reference, a component on an object. Each reports the fault
// (Debug::ContentError, which names the running script and object) and hands
// back nullptr, so the caller skips the step and play goes on.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/services/Application.h"

namespace hearth {

// Entry `index` of `list`, or nullptr when the list has none.
template <class T>
T* EntryAt(std::vector<T>& list, int index, std::string_view what) {
  if (index >= 0 && index < static_cast<int>(list.size())) return &list[static_cast<size_t>(index)];
  Debug::ContentError(std::string(what) + " has no entry " + std::to_string(index) + " (it has " +
                      std::to_string(list.size()) + ")");
  return nullptr;
}

// The target of `ref`, or nullptr when it is not assigned (or gone).
template <class T>
T* Assigned(const Ref<T>& ref, std::string_view what) {
  if (T* target = ref.Get()) return target;
  Debug::ContentError(std::string(what) + " is not assigned");
  return nullptr;
}

// The object at entry `index` of a list of object references, or nullptr.
inline GameObject* ObjectAt(std::vector<Ref<GameObject>>& list, int index, std::string_view what) {
  Ref<GameObject>* entry = EntryAt(list, index, what);
  return entry ? Assigned(*entry, std::string(what) + "[" + std::to_string(index) + "]") : nullptr;
}

// The component T of `object`, or nullptr when it has none.
template <class T>
T* ComponentOn(GameObject* object, std::string_view typeName) {
  if (!object) return nullptr;
  if (T* c = object->GetComponent<T>()) return c;
  Debug::ContentError(object->GetPath() + " has no " + std::string(typeName));
  return nullptr;
}

// Switches the object of `ref` on or off if it is assigned.
template <class T>
void SetActiveIfAssigned(const Ref<T>& ref, bool active, std::string_view what) {
  if (T* target = Assigned(ref, what)) {
    if constexpr (std::is_same_v<T, GameObject>)
      target->SetActive(active);
    else
      target->GetGameObject().SetActive(active);
  }
}

// Switches every entry of `objects` on or off; an empty entry is reported and
// skipped. An entry removed during play (a zone done with) is already off:
// switching it off is no fault, switching it on is.
inline void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active,
                         std::string_view what) {
  for (size_t i = 0; i < objects.size(); ++i) {
    if (GameObject* object = objects[i].Get())
      object->SetActive(active);
    else if (objects[i].GetHandle().index == 0)
      Debug::ContentError(std::string(what) + "[" + std::to_string(i) + "] is not assigned");
    else if (active)
      Debug::ContentError(std::string(what) + "[" + std::to_string(i) + "] is gone");
  }
}

// Remembers the faults already reported by one component, so a fault met on
// every call, contact or frame is reported once and then only skipped.
class ReportOnce {
 public:
  // True the first time `fault` is met.
  bool First(const std::string& fault) { return seen_.insert(fault).second; }
  // Reports `fault` of `self` the first time, naming its object: the engine
  // names only the script whose callback runs, which may be another one's.
  void ContentError(const Component& self, const std::string& fault) {
    if (First(fault)) Debug::ContentError(self.GetGameObject().GetPath() + ": " + fault);
  }
  // The target of `ref`, or nullptr with "`what` is not assigned" reported the first time.
  template <class T>
  T* Need(const Component& self, const Ref<T>& ref, const std::string& what) {
    if (T* target = ref.Get()) return target;
    ContentError(self, what + " is not assigned");
    return nullptr;
  }

 private:
  std::set<std::string, std::less<>> seen_;
};

}  // namespace hearth
