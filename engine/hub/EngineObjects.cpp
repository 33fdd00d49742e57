// The hub's object world: slots and handles, creating, finding, activating,
// parenting, tagging and destroying objects and components, and the
// per-frame lists the frame walks.
//
// May use: engine/core.
#include "engine/hub/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Registry.h"

namespace hearth {

// [SECTION] Objects

GameObject& Engine::NewObject(std::string name, Scene& scene, GameObject* parent) {
  // A slot freed by DestroyNow is taken again before the table grows, the last one freed first.
  uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  ObjectSlot& slot = objects_[index];
  slot.object.reset(new GameObject());
  GameObject& o = *slot.object;
  o.name_ = std::move(name);
  // The handle pairs the slot with its present generation. If slot 5 is at generation 2 when its
  // object goes, DestroyNow moves it to 3, so an old {5, 2} no longer resolves even after the slot
  // is filled again.
  o.handle_ = {index, slot.generation};
  o.scene_ = &scene;
  if (parent) {
    o.parent_ = parent;
    // The parent's scene wins over the scene passed in, so a child created under a persistent
    // object is persistent too, although CreateObject passes the active scene.
    o.scene_ = parent->scene_;
    parent->children_.push_back(&o);
    o.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    scene.roots_.push_back(&o);
  }
  ++liveObjects_;
  // Every kept tag and component lookup compares its version with this counter, so a change to the
  // tree that left it alone would let them return old results.
  ++treeVersion_;
  return o;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  return NewObject(std::move(name), *active_, parent);
}

// Searches the active scene alone, not the persistent one, and keeps the answer per tag until
// treeVersion_ moves. A miss is kept as well, so asking again for an absent tag does not walk the
// tree each time.
GameObject* Engine::FindFirstWithTag(std::string_view tag) {
  auto it = std::find_if(tagLookups_.begin(), tagLookups_.end(),
                         [tag](const TagLookup& l) { return l.tag == tag; });
  if (it == tagLookups_.end()) {
    tagLookups_.push_back({std::string(tag), 0, {}});
    it = std::prev(tagLookups_.end());
  }
  if (it->version == treeVersion_) return ResolveObject(it->found);
  GameObject* found = nullptr;
  // Roots and children go on the stack in reverse so that they come off in order, parents before
  // children. With roots A and B and children A1 and A2 under A, the walk is A, A1, A2, B.
  std::vector<GameObject*> stack(active_->roots_.rbegin(), active_->roots_.rend());
  while (!stack.empty() && !found) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy_) continue;  // nor anything below it
    if (o->CompareTag(tag)) found = o;
    stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
  }
  it->version = treeVersion_;
  it->found = found ? found->handle_ : Handle{};
  return found;
}

// Returns the kept list itself, not a copy. A later call refills it once the tree has changed and
// UnloadScene drops it, so a caller that changes the tree while walking it should copy it first.
const std::vector<GameObject*>& Engine::FindAllWithTag(const Scene& scene, std::string_view tag) {
  auto it = std::find_if(tagListLookups_.begin(), tagListLookups_.end(),
                         [&](const TagListLookup& l) { return l.scene == &scene && l.tag == tag; });
  if (it == tagListLookups_.end()) {
    tagListLookups_.push_back({&scene, std::string(tag), 0, {}});
    it = std::prev(tagListLookups_.end());
  }
  if (it->version != treeVersion_) {
    it->found = scene.FindWithTag(tag);
    it->version = treeVersion_;
  }
  return it->found;
}

// Works like FindAllWithTag, keyed by component type, with gather doing the search when the list
// is stale. Switching a component on or off does not move treeVersion_, so a gather that filtered
// on enabled_ would leave a stale list here.
const std::vector<Component*>& Engine::KeepComponents(const Scene& scene, std::type_index type,
                                                      GatherComponents gather) {
  auto it = std::find_if(
      componentListLookups_.begin(), componentListLookups_.end(),
      [&](const ComponentListLookup& l) { return l.scene == &scene && l.type == type; });
  if (it == componentListLookups_.end()) {
    componentListLookups_.push_back({&scene, type, 0, {}});
    it = std::prev(componentListLookups_.end());
  }
  if (it->version != treeVersion_) {
    it->found = gather(scene);
    it->version = treeVersion_;
  }
  return it->found;
}

// Index 0 stands for no object and gives null, as does an index past the table or a generation
// that has moved on.
GameObject* Engine::ResolveObject(Handle h) const {
  if (h.index == 0 || h.index >= objects_.size()) return nullptr;
  const ObjectSlot& s = objects_[h.index];
  return s.generation == h.generation ? s.object.get() : nullptr;
}

Component* Engine::ResolveComponent(Handle h) const {
  if (h.index == 0 || h.index >= components_.size()) return nullptr;
  const ComponentSlot& s = components_[h.index];
  return s.generation == h.generation ? s.component : nullptr;
}

// When both scenes hold the path, the object in the active scene wins.
GameObject* Engine::Find(std::string_view path) const {
  if (GameObject* o = active_->Find(path)) return o;
  return persistent_->Find(path);
}

void Engine::AttachComponent(GameObject& object, std::unique_ptr<Component> component,
                             std::type_index type) {
  if (object.standIn_) {
    // The component is owned by the parameter, so returning here frees it; a pointer the caller
    // took beforehand is then dangling.
    ReportContentError("a component was added to an empty reference");
    return;
  }
  const TypeInfo* info = Registry::Get().Find(type);
  assert(info && "component type not registered");
  Component* c = component.get();
  uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    index = static_cast<uint32_t>(components_.size());
    components_.emplace_back();
    // runnable_ runs parallel to components_ and shares its indices, so it grows in the same step.
    // A reused slot already has its entry.
    runnable_.push_back(0);
  }
  components_[index].component = c;
  c->handle_ = {index, components_[index].generation};
  c->owner_ = &object;
  c->type_ = info;
  object.components_.push_back(std::move(component));
  if (info) {
    const FrameEntry entry{c, index};
    // lists_ remembers which per-frame lists hold the component, so that ReleaseComponentSlot
    // marks them for compacting only when there is something to remove.
    if (info->hasUpdate) updateList_.push_back(entry), c->lists_ |= kUpdateList;
    if (info->hasLateUpdate) lateList_.push_back(entry), c->lists_ |= kLateList;
    if (info->hasFixedUpdate) fixedList_.push_back(entry), c->lists_ |= kFixedList;
  }
  // Needs handle_ and owner_ set above: it writes at the handle's index and reads the owner's
  // active flag.
  RefreshRunnable(*c);
  ++treeVersion_;  // kept component lists gather again
  pendingStart_.push_back({c, index});
  // Added at run time to an active object: wakes at once. While loading, WakeScene does it.
  if (!loading_ && object.activeInHierarchy_) {
    WakeComponent(*c);
    // enabled_ is read after Awake has run, so a component that switches itself off in Awake gets
    // no OnEnable.
    if (c->enabled_) CallEnable(*c);
  }
}

// Works the byte out afresh from the flags, so it must be called after any of them changes. An
// enabled component on an active object gives kReady before its start and kReady | kRun after it;
// switched off, or under an inactive parent, it gives 0.
void Engine::RefreshRunnable(const Component& c) {
  const bool ready = c.enabled_ && !c.destroyed_ && c.owner_ && c.owner_->activeInHierarchy_;
  runnable_[c.handle_.index] = ready ? (c.started_ ? kReady | kRun : kReady) : 0;
}

// Ends the component's handles at once but frees no memory: the start and per-frame lists may
// still point at it, and destroyed_ is how CompactLists finds those entries.
void Engine::ReleaseComponentSlot(Component& c) {
  c.destroyed_ = true;
  runnable_[c.handle_.index] = 0;
  if (!c.started_) pendingDirty_ = true;
  ComponentSlot& slot = components_[c.handle_.index];
  slot.component = nullptr;
  ++slot.generation;
  freeComponents_.push_back(c.handle_.index);
  if (c.lists_) listsDirty_ = true;
}

void Engine::WakeComponent(Component& c) {
  if (c.awoken_) return;
  // Set before the callback, so an Awake that leads back here, for instance by switching its own
  // component off and on, does not run twice.
  c.awoken_ = true;
  RunCallback(&c, [&c] { c.Awake(); });
}

void Engine::CallEnable(Component& c) {
  if (c.enableCalled_) return;
  c.enableCalled_ = true;
  RunCallback(&c, [&c] { c.OnEnable(); });
}

// Pairs with CallEnable through enableCalled_: OnDisable runs only after an OnEnable, and a
// repeated call does nothing.
void Engine::CallDisable(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  RunCallback(&c, [&c] { c.OnDisable(); });
}

void Engine::WakeScene(Scene& scene) {
  scene.ForEachObject([this](GameObject& o) {
    // Objects that are inactive now are woken by RefreshActive when they first become active.
    if (!o.activeInHierarchy_) return;
    // Snapshot: Awake may add components.
    std::vector<Component*> list;
    for (auto& c : o.components_) list.push_back(c.get());
    for (Component* c : list) {
      if (c->destroyed_) continue;
      WakeComponent(*c);
      // Awake may have switched off the component or its object, so both flags are read again
      // here.
      if (c->enabled_ && o.activeInHierarchy_) CallEnable(*c);
    }
  });
}

void Engine::UpdateHierarchyActive(GameObject& object, bool parentActive,
                                   std::vector<GameObject*>& woke,
                                   std::vector<GameObject*>& slept) {
  // An object switched on under an inactive parent still counts as inactive, but keeps activeSelf_
  // and comes back when the parent does.
  bool now = parentActive && object.activeSelf_;
  if (now != object.activeInHierarchy_) {
    object.activeInHierarchy_ = now;
    ++treeVersion_;
    for (const auto& c : object.components_) RefreshRunnable(*c);
    (now ? woke : slept).push_back(&object);
  }
  for (GameObject* child : object.children_) UpdateHierarchyActive(*child, now, woke, slept);
}

void Engine::SetObjectActive(GameObject& object, bool active) {
  if (object.standIn_ || object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  if (!loading_) trace_.Emit(active ? "activate" : "deactivate", {{"path", object.GetPath()}});
  RefreshActive(object);
}

void Engine::RefreshActive(GameObject& object) {
  bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  std::vector<GameObject*> woke, slept;
  // Flags first for the whole subtree, then the callbacks, so a callback sees a settled hierarchy.
  UpdateHierarchyActive(object, parentActive, woke, slept);
  // While loading only the flags change; WakeScene makes the calls once the scene is in place.
  if (loading_) return;
  for (GameObject* o : slept) {
    scheduler_.StopAllOf(*o);
    std::vector<Component*> list;
    for (auto& c : o->components_) list.push_back(c.get());
    for (Component* c : list)
      if (!c->destroyed_) CallDisable(*c);
  }
  for (GameObject* o : woke) {
    std::vector<Component*> list;
    for (auto& c : o->components_) list.push_back(c.get());
    for (Component* c : list) {
      // An earlier callback in this batch may have switched this object off again, so the flag is
      // checked before each component.
      if (c->destroyed_ || !o->activeInHierarchy_) continue;
      WakeComponent(*c);
      if (c->enabled_ && o->activeInHierarchy_) CallEnable(*c);
    }
  }
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.owner_ || c.owner_->standIn_) return;
  // Switched on or off from its own object's teardown (an OnDisable or
  // OnDestroy): the flag is kept, but nothing wakes or signs up again.
  if (c.destroyed_ || c.owner_->tearingDown_) return;
  RefreshRunnable(c);
  if (!loading_)
    trace_.Emit(enabled ? "enable" : "disable",
                {{"path", c.owner_->GetPath()}, {"component", c.GetTypeName()}});
  // On an inactive object the new flag is just kept; RefreshActive acts on it when the object
  // becomes active.
  if (loading_ || !c.owner_->activeInHierarchy_) return;
  if (enabled) {
    WakeComponent(c);
    CallEnable(c);
  } else {
    CallDisable(c);
  }
}

void Engine::SetParent(GameObject& object, GameObject* parent, bool keepWorldPosition) {
  if (object.standIn_ || object.parent_ == parent) return;
  // The walk starts at the new parent itself, so this also refuses making an object its own
  // parent. A cycle would leave the upward walks over parent_ without an end.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == &object) {
      ReportContentError("cannot move " + object.GetPath() + " under its own child");
      return;
    }
  // Read before the relinking below, because the world pose depends on the parents above.
  glm::vec3 worldPos = object.transform_.GetPosition();
  glm::quat worldRot = object.transform_.GetRotation();
  auto& from = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
  std::erase(from, &object);
  // Watched objects below move their count from the old parents to the new.
  const int watchers = object.transform_.GetWatchers();
  if (watchers) object.transform_.WatchAbove(-watchers);
  object.parent_ = parent;
  if (watchers) object.transform_.WatchAbove(watchers);
  if (parent) {
    parent->children_.push_back(&object);
    object.scene_ = parent->scene_;
  } else {
    object.scene_->roots_.push_back(&object);
  }
  if (keepWorldPosition) {
    object.transform_.SetPosition(worldPos);
    object.transform_.SetRotation(worldRot);
  }
  object.transform_.Changed();  // the scale, or the whole pose, follows the new parent
  ++treeVersion_;
  // Activation may change with the new parent.
  RefreshActive(object);
}

void Engine::SetTag(GameObject& object, std::string tag) {
  if (object.standIn_ || object.tag_ == tag) return;
  object.tag_ = std::move(tag);
  // The tag lookups go by treeVersion_, so a new tag counts as a change to the tree.
  ++treeVersion_;
  if (!loading_) trace_.Emit("tag", {{"path", object.GetPath()}, {"tag", object.tag_}});
}

// Only queues the object: it stays alive and findable until FlushDestroyed. destroyRequested_
// keeps a second call from queueing or tracing it again.
void Engine::Destroy(GameObject& object) {
  if (object.standIn_ || object.destroyRequested_) return;
  object.destroyRequested_ = true;
  destroyQueue_.push_back(&object);
  trace_.Emit("destroy", {{"path", object.GetPath()}});
}

void Engine::Destroy(Component& component) {
  if (!component.owner_ || component.owner_->standIn_ || component.destroyed_) return;
  // The same component can be queued twice, since destroyed_ is set only on release;
  // FlushDestroyed skips the second entry.
  componentDestroyQueue_.push_back(&component);
}

// Moves the whole tree the object belongs to, from its topmost parent down, so a child cannot be
// kept without its parents.
void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.standIn_) return;
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == persistent_.get()) return;
  std::erase(root->scene_->roots_, root);
  persistent_->roots_.push_back(root);
  ++treeVersion_;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = persistent_.get();
    for (GameObject* c : o->children_) stack.push_back(c);
  }
}

// Pass detach as false when the caller clears the sibling list itself. The object's memory moves
// to graveyard_, so its handle_ can still be read until CompactLists.
void Engine::DestroyNow(GameObject& object, bool detach) {
  // Children first, so a parent's OnDestroy still finds nothing half-gone above it.
  // They leave the list all at once below, not one by one (linear in the objects).
  std::vector<GameObject*> children = object.children_;
  for (GameObject* child : children)
    if (ResolveObject(child->handle_) == child) DestroyNow(*child, false);  // not gone earlier in this batch
  object.children_.clear();
  // Makes SetComponentEnabled keep just the flag if an OnDisable or OnDestroy below switches a
  // component back on.
  object.tearingDown_ = true;
  scheduler_.StopAllOf(object);
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    if (object.activeInHierarchy_) CallDisable(*c);
    // A component that never had its Awake gets no OnDestroy either.
    if (c->awoken_) {
      Component* raw = c.get();
      RunCallback(raw, [raw] { raw->OnDestroy(); });
    }
  }
  // Slots are released after all the callbacks, so an OnDestroy can still resolve the handles of
  // the other components on its object.
  for (auto& c : object.components_) {
    scheduler_.CancelCalls(*c);
    ReleaseComponentSlot(*c);
  }
  if (detach) {
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    std::erase(siblings, &object);
  }
  ObjectSlot& slot = objects_[object.handle_.index];
  ++slot.generation;
  ++treeVersion_;
  freeObjects_.push_back(object.handle_.index);
  --liveObjects_;
  // Pointers to the components stay in the per-frame lists until CompactLists.
  graveyard_.push_back(std::move(slot.object));
}

// Components go first, then objects. Callbacks may queue more, so each queue is swapped out before
// it is walked and the loop repeats until it is empty. A component queued while the objects are
// going waits for the next flush, unless it goes with its object.
void Engine::FlushDestroyed() {
  while (!componentDestroyQueue_.empty()) {
    std::vector<Component*> queue;
    queue.swap(componentDestroyQueue_);
    for (Component* c : queue) {
      if (c->destroyed_) continue;
      GameObject& o = *c->owner_;
      if (o.activeInHierarchy_) CallDisable(*c);
      if (c->awoken_) RunCallback(c, [c] { c->OnDestroy(); });
      scheduler_.StopAllOf(*c);
      scheduler_.CancelCalls(*c);
      ReleaseComponentSlot(*c);
      auto it = std::find_if(o.components_.begin(), o.components_.end(),
                             [c](const auto& p) { return p.get() == c; });
      if (it != o.components_.end()) {
        // Kept rather than freed, since the per-frame lists may still point at it.
        deadComponents_.push_back(std::move(*it));
        o.components_.erase(it);
        ++treeVersion_;
      }
    }
  }
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    // Each sibling list loses its destroyed members in one pass afterwards, so
    // destroying many children of one parent stays linear.
    std::vector<std::vector<GameObject*>*> lists;
    for (GameObject* o : queue) {
      // A child queued together with its parent is already gone with it.
      if (ResolveObject(o->handle_) != o) continue;
      GameObject* parent = o->parent_;
      auto* list = parent ? &parent->children_ : &o->scene_->roots_;
      DestroyNow(*o, false);
      // A parent destroyed in this batch has cleared its own list already.
      if (!parent || ResolveObject(parent->handle_) == parent) lists.push_back(list);
    }
    // Three children destroyed under one parent add the same list three times; after this it is
    // swept once.
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (auto* list : lists)
      std::erase_if(*list, [this](GameObject* g) { return ResolveObject(g->handle_) != g; });
  }
}

void Engine::UnloadScene(Scene& scene) {
  // A copy, because an OnDestroy may change the scene's roots during the walk.
  std::vector<GameObject*> roots = scene.roots_;
  bool wasLoading = loading_;
  for (GameObject* r : roots) DestroyNow(*r, false);
  scene.roots_.clear();
  // These lookups are keyed by the scene's address, which a later scene could be given, so they
  // must not outlive this one.
  std::erase_if(tagListLookups_, [&scene](const TagListLookup& l) { return l.scene == &scene; });
  std::erase_if(componentListLookups_,
                [&scene](const ComponentListLookup& l) { return l.scene == &scene; });
  loading_ = wasLoading;
  CompactLists();  // also drops queued destroys that went with the scene
}

// Frees what DestroyNow and FlushDestroyed put aside, so raw pointers to those objects and
// components end here. The lists and queues are swept first because their tests read the very
// memory that is then freed.
void Engine::CompactLists() {
  // Removed components leave the start list before their memory goes.
  if (pendingDirty_) {
    std::erase_if(pendingStart_, [](const FrameEntry& e) {
      return e.component->destroyed_ || e.component->started_;
    });
    pendingDirty_ = false;
  }
  if (listsDirty_) {
    auto dead = [](const FrameEntry& e) { return e.component->destroyed_; };
    std::erase_if(updateList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(fixedList_, dead);
    listsDirty_ = false;
  }
  // An OnDestroy during an unload may have queued objects or components that
  // the unload then took: they leave the queues before their memory goes.
  std::erase_if(destroyQueue_, [this](GameObject* g) { return ResolveObject(g->handle_) != g; });
  std::erase_if(componentDestroyQueue_, [](Component* c) { return c->destroyed_; });
  graveyard_.clear();
  deadComponents_.clear();
}

}  // namespace hearth
