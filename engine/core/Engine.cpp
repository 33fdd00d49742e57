#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

#include "engine/core/Registry.h"
#include "engine/scenes/Content.h"
#include "engine/services/AdNetworks.h"
#include "engine/services/Application.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace {
Engine* gCurrent = nullptr;
}

// [SECTION] Handles and stand-ins

namespace detail {
const GameClock* gClock = nullptr;

GameObject* ResolveObject(uint32_t index, uint32_t generation) {
  return gCurrent ? gCurrent->ResolveObject({index, generation}) : nullptr;
}
Component* ResolveComponent(uint32_t index, uint32_t generation) {
  return gCurrent ? gCurrent->ResolveComponent({index, generation}) : nullptr;
}
void ReportEmptyRef(const char* what) {
  if (gCurrent)
    gCurrent->ReportContentError(std::string("an empty reference to a ") + what + " was used");
}
GameObject& ObjectStandIn() {
  static GameObject* standIn = [] {
    auto* o = new GameObject();
    o->standIn_ = true;
    o->name_ = "(empty reference)";
    o->activeSelf_ = false;
    o->activeInHierarchy_ = false;
    return o;
  }();
  return *standIn;
}
}  // namespace detail

// [SECTION] Set-up

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      settings_(config_.dataDir),
      random_(config_.seed),
      content_(std::make_unique<ContentLibrary>(config_.contentRoot)),
      ads_(std::make_unique<AdService>(*this)),
      active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("Persistent")) {
  assert(gCurrent == nullptr && "one engine at a time");
  gCurrent = this;
  detail::gClock = &clock_;
  objects_.emplace_back();  // index 0 is null
  components_.emplace_back();
  runnable_.push_back(0);
  trace_.SetSink(config_.trace);
  trace_.SetKeepInMemory(config_.keepTrace);
  logOutput_.Configure(config_.logFile, config_.logToStderr ? &std::cerr : nullptr,
                       config_.verbose);
  settings_.SetWarningSink([this](const std::string& m) { LogWarning(m); });
  settings_.Load();
  if (!config_.contentRoot.empty()) {
    ContentReport report;
    content_->LoadBuildList(report);
    for (const auto& p : report.errors) LogWarning(p.Format());
  }
}

Engine::~Engine() {
  // Objects go first (their OnDestroy may still use services), then sequences.
  inFrame_ = false;
  UnloadScene(*active_);
  UnloadScene(*persistent_);
  scheduler_.Clear();
  systems_.clear();
  // A store whose write failed gets one last try: the folder may be writable again.
  if (settings_.IsDirty()) settings_.Retry();
  gCurrent = nullptr;
  detail::gClock = nullptr;
}

Engine& Engine::Get() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

Engine* Engine::TryGet() {
  return gCurrent;
}

// [SECTION] Objects

GameObject& Engine::NewObject(std::string name, Scene& scene, GameObject* parent) {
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
  o.handle_ = {index, slot.generation};
  o.scene_ = &scene;
  if (parent) {
    o.parent_ = parent;
    o.scene_ = parent->scene_;
    parent->children_.push_back(&o);
    o.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    scene.roots_.push_back(&o);
  }
  ++liveObjects_;
  ++treeVersion_;
  return o;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  return NewObject(std::move(name), *active_, parent);
}

GameObject* Engine::FindFirstWithTag(std::string_view tag) {
  auto it = std::find_if(tagLookups_.begin(), tagLookups_.end(),
                         [tag](const TagLookup& l) { return l.tag == tag; });
  if (it == tagLookups_.end()) {
    tagLookups_.push_back({std::string(tag), 0, {}});
    it = std::prev(tagLookups_.end());
  }
  if (it->version == treeVersion_) return ResolveObject(it->found);
  GameObject* found = nullptr;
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

GameObject* Engine::Find(std::string_view path) const {
  if (GameObject* o = active_->Find(path)) return o;
  return persistent_->Find(path);
}

void Engine::AttachComponent(GameObject& object, std::unique_ptr<Component> component,
                             std::type_index type) {
  if (object.standIn_) {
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
    runnable_.push_back(0);
  }
  components_[index].component = c;
  c->handle_ = {index, components_[index].generation};
  c->owner_ = &object;
  c->type_ = info;
  object.components_.push_back(std::move(component));
  if (info) {
    const FrameEntry entry{c, index};
    if (info->hasUpdate) updateList_.push_back(entry), c->lists_ |= kUpdateList;
    if (info->hasLateUpdate) lateList_.push_back(entry), c->lists_ |= kLateList;
    if (info->hasFixedUpdate) fixedList_.push_back(entry), c->lists_ |= kFixedList;
  }
  RefreshRunnable(*c);
  pendingStart_.push_back({c, index});
  // Added at run time to an active object: wakes at once. While loading, WakeScene does it.
  if (!loading_ && object.activeInHierarchy_) {
    WakeComponent(*c);
    if (c->enabled_) CallEnable(*c);
  }
}

void Engine::RefreshRunnable(const Component& c) {
  const bool ready = c.enabled_ && !c.destroyed_ && c.owner_ && c.owner_->activeInHierarchy_;
  runnable_[c.handle_.index] = ready ? (c.started_ ? kReady | kRun : kReady) : 0;
}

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
  c.awoken_ = true;
  RunCallback(&c, [&c] { c.Awake(); });
}

void Engine::CallEnable(Component& c) {
  if (c.enableCalled_) return;
  c.enableCalled_ = true;
  RunCallback(&c, [&c] { c.OnEnable(); });
}

void Engine::CallDisable(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  RunCallback(&c, [&c] { c.OnDisable(); });
}

void Engine::WakeScene(Scene& scene) {
  scene.ForEachObject([this](GameObject& o) {
    if (!o.activeInHierarchy_) return;
    // Snapshot: Awake may add components.
    std::vector<Component*> list;
    for (auto& c : o.components_) list.push_back(c.get());
    for (Component* c : list) {
      if (c->destroyed_) continue;
      WakeComponent(*c);
      if (c->enabled_ && o.activeInHierarchy_) CallEnable(*c);
    }
  });
}

void Engine::UpdateHierarchyActive(GameObject& object, bool parentActive,
                                   std::vector<GameObject*>& woke,
                                   std::vector<GameObject*>& slept) {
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
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == &object) {
      ReportContentError("cannot move " + object.GetPath() + " under its own child");
      return;
    }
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
  ++treeVersion_;
  if (!loading_) trace_.Emit("tag", {{"path", object.GetPath()}, {"tag", object.tag_}});
}

void Engine::Destroy(GameObject& object) {
  if (object.standIn_ || object.destroyRequested_) return;
  object.destroyRequested_ = true;
  destroyQueue_.push_back(&object);
  trace_.Emit("destroy", {{"path", object.GetPath()}});
}

void Engine::Destroy(Component& component) {
  if (!component.owner_ || component.owner_->standIn_ || component.destroyed_) return;
  componentDestroyQueue_.push_back(&component);
}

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

void Engine::DestroyNow(GameObject& object, bool detach) {
  // Children first, so a parent's OnDestroy still finds nothing half-gone above it.
  // They leave the list all at once below, not one by one (linear in the objects).
  std::vector<GameObject*> children = object.children_;
  for (GameObject* child : children)
    if (ResolveObject(child->handle_) == child)
      DestroyNow(*child, false);  // not gone earlier in this batch
  object.children_.clear();
  object.tearingDown_ = true;
  scheduler_.StopAllOf(object);
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    if (object.activeInHierarchy_) CallDisable(*c);
    if (c->awoken_) {
      Component* raw = c.get();
      RunCallback(raw, [raw] { raw->OnDestroy(); });
    }
  }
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
        deadComponents_.push_back(std::move(*it));
        o.components_.erase(it);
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
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (auto* list : lists)
      std::erase_if(*list, [this](GameObject* g) { return ResolveObject(g->handle_) != g; });
  }
}

void Engine::UnloadScene(Scene& scene) {
  std::vector<GameObject*> roots = scene.roots_;
  bool wasLoading = loading_;
  for (GameObject* r : roots) DestroyNow(*r, false);
  scene.roots_.clear();
  loading_ = wasLoading;
  CompactLists();  // also drops queued destroys that went with the scene
}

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

// [SECTION] Scenes

Scene& Engine::ResetActiveScene(std::string name) {
  UnloadScene(*active_);
  active_ = std::make_unique<Scene>(std::move(name));
  ++treeVersion_;
  return *active_;
}

bool Engine::SwapInScene(const SceneDocument& doc, std::string_view name) {
  auto scene = std::make_unique<Scene>(std::string(name));
  ContentReport report;
  loading_ = true;
  bool ok = content_->Instantiate(*this, doc, *scene, report);
  loading_ = false;
  for (const auto& w : report.warnings) LogWarning(w.Format());
  if (!ok) {
    ReportLoadErrors(report);
    LogWarning("scene '" + std::string(name) + "' has errors and was not started");
    UnloadScene(*scene);
    return false;
  }
  UnloadScene(*active_);
  active_ = std::move(scene);
  ++treeVersion_;
  trace_.Emit("scene",
              {{"name", active_->GetName()}, {"objects", static_cast<int64_t>(liveObjects_)}});
  WakeScene(*active_);
  for (auto& s : systems_) s->OnSceneLoaded(*active_);
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  ContentReport report;
  auto doc = content_->ReadScene(name, report, /*checkFields=*/false);
  for (const auto& w : report.warnings) LogWarning(w.Format());
  if (!doc) {
    ReportLoadErrors(report);
    return false;
  }
  return SwapInScene(*doc, name);
}

bool Engine::LoadSceneFileNow(const std::filesystem::path& file) {
  ContentReport report;
  auto doc = content_->ReadSceneFile(file, report, /*checkFields=*/false);
  for (const auto& w : report.warnings) LogWarning(w.Format());
  if (!doc) {
    ReportLoadErrors(report);
    return false;
  }
  return SwapInScene(*doc, SceneNameOf(*doc));
}

void Engine::ReportLoadErrors(const ContentReport& report) {
  for (const auto& e : report.errors) {
    trace_.Emit("content_error", {{"message", e.Format()}});
    if (config_.logToStderr) std::cerr << e.Format() << '\n';
  }
  contentErrors_ += static_cast<int>(report.errors.size());
}

void Engine::RequestSceneLoad(std::string_view name) {
  sceneRequest_ = std::make_unique<SceneRequest>();
  sceneRequest_->name = std::string(name);
  trace_.Emit("scene_request", {{"name", name}, {"async", false}});
}

std::shared_ptr<AsyncLoad> Engine::RequestSceneLoadAsync(std::string_view name,
                                                         double minimumSeconds) {
  if (asyncLoadSource_) {
    trace_.Emit("scene_request", {{"name", name}, {"async", true}});
    return asyncLoadSource_(name);
  }
  sceneRequest_ = std::make_unique<SceneRequest>();
  sceneRequest_->name = std::string(name);
  sceneRequest_->async = std::make_shared<AsyncLoad>();
  sceneRequest_->async->scene = std::string(name);
  sceneRequest_->requestedAt = clock_.realTime;
  sceneRequest_->minimumSeconds =
      std::isfinite(minimumSeconds) ? std::max(minimumSeconds, 0.0) : 0.0;
  trace_.Emit("scene_request", {{"name", name}, {"async", true}});
  return sceneRequest_->async;
}

void Engine::CarryOutSceneLoad() {
  if (!sceneRequest_) return;
  SceneRequest& req = *sceneRequest_;
  if (!req.document) {
    ContentReport report;
    req.document = content_->ReadScene(req.name, report);
    for (const auto& w : report.warnings) LogWarning(w.Format());
    if (!req.document) {
      ReportLoadErrors(report);
      LogWarning("scene '" + req.name + "' could not be loaded");
      ++failedLoads_;
      if (req.async) req.async->failed = true;
      sceneRequest_.reset();
      return;
    }
    if (req.async) {
      // Read and checked; done is reported at the end of a later frame, so a
      // loading screen sees its bar move before the scene changes.
      req.async->progress = 0.9f * HeldFraction(req);
      return;
    }
  }
  if (req.async && !req.async->isDone) {
    const float held = HeldFraction(req);
    if (held < 1.0f) {
      req.async->progress = std::max(req.async->progress, 0.9f * held);
      return;
    }
    // Done for one whole frame before the swap: the loading screen's script
    // sees it, as its loading sequence expects.
    req.async->progress = 1.0f;
    req.async->isDone = true;
    return;
  }
  std::unique_ptr<SceneRequest> done = std::move(sceneRequest_);
  bool ok = SwapInScene(*done->document, done->name);
  if (!ok) ++failedLoads_;
  if (done->async && !ok) {
    done->async->failed = true;
    done->async->isDone = false;
  }
}

float Engine::HeldFraction(const SceneRequest& request) const {
  if (request.minimumSeconds <= 0.0) return 1.0f;
  const double held = clock_.realTime - request.requestedAt;
  return static_cast<float>(std::clamp(held / request.minimumSeconds + 1e-9, 0.0, 1.0));
}

// [SECTION] The frame

void Engine::RunStarts() {
  // Index loop: a Start may add components (they are appended and wait for the next frame).
  // Components that wait (disabled, or on inactive objects) cost a flag each.
  size_t count = pendingStart_.size();
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    const FrameEntry e = pendingStart_[i];
    if (!(runnable_[e.slot] & kReady)) continue;
    Component* c = e.component;
    if (c->started_) continue;
    c->started_ = true;
    RefreshRunnable(*c);
    any = true;
    RunCallback(c, [c] { c->Start(); });
  }
  if (any)
    std::erase_if(pendingStart_, [](const FrameEntry& e) {
      return e.component->destroyed_ || e.component->started_;
    });
}

template <void (Component::*Hook)()>
void Engine::RunList(std::vector<FrameEntry>& list) {
  // New components appended during the pass start next frame, so the size is
  // fixed here; a callback may add components, so the vectors are indexed anew
  // at every step. The flags say who runs; only those components are touched,
  // and the next ones are fetched while this one runs.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    const FrameEntry e = list[i];
    if (!(runnable_[e.slot] & kRun)) continue;
    Component* c = e.component;
    RunCallback(c, [c] { (c->*Hook)(); });
  }
}

void Engine::RunFixedSteps() {
  const double step = GameClock::kFixedStep;
  // The small tolerance keeps float frame times (1/60 s) from losing a step to rounding.
  while (clock_.fixedTime + step <= clock_.time + 1e-9) {
    clock_.fixedTime += step;
    clock_.inFixedStep = true;
    RunList<&Component::FixedUpdate>(fixedList_);
    for (auto& s : systems_) s->FixedStep(GameClock::kFixedStep);
    for (auto& s : systems_) s->ReportContacts();
    clock_.inFixedStep = false;
  }
}

void Engine::RunFrame(float realDeltaSeconds) {
  inFrame_ = true;
  if (!(realDeltaSeconds >= 0.0f)) realDeltaSeconds = 0.0f;
  clock_.frame += 1;
  clock_.unscaledDeltaTime = realDeltaSeconds;
  clock_.deltaTime = realDeltaSeconds * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.realTime += realDeltaSeconds;
  trace_.SetStamp(clock_.frame, clock_.time, clock_.realTime);
  scheduler_.SetNow(clock_.time, clock_.frame);

  // 1. Input: ad network events raised since the last frame arrive first; the front end fills the
  // state, then it is latched for the whole
  //    frame; UI clicks are delivered here so their effects are seen by Update.
  ads_->Advance(clock_.realTime);
  if (hooks_.fillInput) hooks_.fillInput(input_);
  input_.Latch();
  for (const InputState::QueuedClick& click : input_.TakeClicks())
    DeliverClick(click.path, click.hitTested);
  if (watches_.Any()) watches_.Check(*this, "input");

  // 2. Starts: components enabled on active objects get Start before their first Update.
  RunStarts();
  if (watches_.Any()) watches_.Check(*this, "starts");

  // 3. Physics: fixed steps of game time (none at time scale 0), each
  //    FixedUpdate, simulation, then trigger reports.
  RunFixedSteps();
  if (watches_.Any()) watches_.Check(*this, "physics");

  // 4. Update.
  RunList<&Component::Update>(updateList_);
  if (watches_.Any()) watches_.Check(*this, "update");

  // 5. Sequences and delayed calls that are due, in the order they were started or scheduled.
  scheduler_.RunDue();
  if (watches_.Any()) watches_.Check(*this, "sequences");

  // 6. Engine updates: navigation agents move, animation advances, root motion moves its character.
  for (auto& s : systems_) s->EngineUpdate(clock_.deltaTime);
  if (watches_.Any()) watches_.Check(*this, "engine");

  // 7. LateUpdate: cameras follow what moved above.
  RunList<&Component::LateUpdate>(lateList_);
  if (watches_.Any()) watches_.Check(*this, "late_update");

  // 8. Draw (desktop only), before anything is removed.
  if (hooks_.draw) hooks_.draw();

  // 9. End of frame: removals, a requested scene load, the settings write.
  EndOfFrame();
  if (watches_.Any()) watches_.Check(*this, "end_of_frame");
  inFrame_ = false;
}

void Engine::EndOfFrame() {
  FlushDestroyed();
  CompactLists();
  CarryOutSceneLoad();
  if (settings_.IsDirty()) settings_.Flush();
}

void Engine::SetTimeScale(float scale) {
  if (!(scale >= 0.0f)) scale = 0.0f;
  if (scale == clock_.timeScale) return;
  clock_.timeScale = scale;
  trace_.Emit("time_scale", {{"scale", scale}});
}

void Engine::DispatchTrigger(TriggerPhase phase, GameObject& a, GameObject& b) {
  auto deliver = [this, phase](GameObject& self, GameObject& other) {
    std::vector<Component*> list;
    for (auto& c : self.components_) list.push_back(c.get());
    Handle otherHandle = other.handle_;
    for (Component* c : list) {
      if (c->destroyed_) continue;
      // The other object may have been destroyed at once by an earlier callback? No:
      // destroy waits for the end of the frame, so `other` stays valid here.
      if (!ResolveObject(otherHandle)) return;
      RunCallback(c, [c, phase, &other] {
        switch (phase) {
          case TriggerPhase::TriggerPhase_Enter:
            c->OnTriggerEnter(other);
            break;
          case TriggerPhase::TriggerPhase_Stay:
            c->OnTriggerStay(other);
            break;
          case TriggerPhase::TriggerPhase_Exit:
            c->OnTriggerExit(other);
            break;
        }
      });
    }
  };
  if (phase != TriggerPhase::TriggerPhase_Stay) {
    const char* kind = phase == TriggerPhase::TriggerPhase_Enter ? "trigger_enter" : "trigger_exit";
    trace_.Emit(kind, {{"a", a.GetPath()}, {"b", b.GetPath()}});
  }
  deliver(a, b);
  deliver(b, a);
}

bool Engine::DeliverClick(std::string_view path, bool hitTested) {
  GameObject* o = Find(path);
  Button* button = o ? o->GetComponent<Button>() : nullptr;
  bool responds = button && button->RespondsToClicks();
  // A click by path lands where a tap on the button would: refused when a
  // panel or another widget is drawn over it there.
  std::string coveredBy;
  if (responds && !hitTested) {
    const std::vector<UiTarget> targets =
        CollectUiTargets({active_.get(), persistent_.get()}, {kReferenceWidth, kReferenceHeight});
    if (const UiTarget* cover = FindCoveringTarget(targets, *button)) {
      responds = false;
      if (GameObject* top = ResolveObject(cover->object)) coveredBy = top->GetPath();
    }
  }
  if (coveredBy.empty())
    trace_.Emit("click", {{"path", path}, {"delivered", responds}});
  else
    trace_.Emit("click", {{"path", path}, {"delivered", false}, {"covered_by", coveredBy}});
  if (!o) {
    LogWarning("click on " + std::string(path) + ": no such object");
    return false;
  }
  if (!button) {
    LogWarning("click on " + std::string(path) + ": the object has no Button");
    return false;
  }
  if (!responds) return false;
  button->Click();
  return true;
}

// [SECTION] Services

void Engine::Log(std::string_view message) {
  trace_.Emit("log", {{"message", message}});
  logOutput_.Write(LogKind::LogKind_Log, message);
}

void Engine::LogWarning(std::string_view message) {
  trace_.Emit("warning", {{"message", message}});
  logOutput_.Write(LogKind::LogKind_Warning, message);
}

void Engine::OpenURL(std::string_view url) {
  trace_.Emit("link", {{"url", url}});
  if (hooks_.linkOpened) hooks_.linkOpened(url);
}

void Engine::RequestQuit() {
  quitRequested_ = true;
  trace_.Emit("quit");
}

void Engine::ReportContentError(std::string_view message) {
  ++contentErrors_;
  std::string where;
  if (current_ && current_->owner_)
    where =
        std::string(" (in ") + current_->GetTypeName() + " on " + current_->owner_->GetPath() + ")";
  std::string text = std::string(message) + where;
  trace_.Emit("content_error", {{"message", text}});
  logOutput_.Write(LogKind::LogKind_ContentError, text);
}

void Engine::ReportCallbackException(Component* component, const char* what) {
  ReportContentError(std::string("a script callback failed: ") + what);
}

// [SECTION] Facades

float Time::GetUnscaledDeltaTime() {
  return Engine::Get().GetClock().unscaledDeltaTime;
}
double Time::GetTime() {
  return Engine::Get().GetClock().time;
}
double Time::GetRealTime() {
  return Engine::Get().GetClock().realTime;
}
float Time::GetTimeScale() {
  return Engine::Get().GetClock().timeScale;
}
void Time::SetTimeScale(float scale) {
  Engine::Get().SetTimeScale(scale);
}
uint64_t Time::GetFrameCount() {
  return Engine::Get().GetClock().frame;
}

void Debug::Log(std::string_view message) {
  Engine::Get().Log(message);
}
void Debug::LogWarning(std::string_view message) {
  Engine::Get().LogWarning(message);
}
void Debug::ContentError(std::string_view message) {
  Engine::Get().ReportContentError(message);
}

void Application::OpenURL(std::string_view url) {
  Engine::Get().OpenURL(url);
}
void Application::Quit() {
  Engine::Get().RequestQuit();
}
bool Application::IsQuitRequested() {
  return Engine::Get().IsQuitRequested();
}

void SceneManager::LoadScene(std::string_view name) {
  Engine::Get().RequestSceneLoad(name);
}
std::shared_ptr<const AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name,
                                                              double minimumSeconds) {
  return Engine::Get().RequestSceneLoadAsync(name, minimumSeconds);
}
std::string SceneManager::GetActiveSceneName() {
  return Engine::Get().GetActiveScene().GetName();
}

}  // namespace hearth
