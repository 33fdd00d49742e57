// World: what the object model asks of the world its objects live in. Game
// objects, components, sequences, references and the Time and Random facades
// reach the running world through World::Get(); every floor above core does
// the same for objects, the clock, the trace, the log and content errors. The
// hub (engine/hub/Engine) is the world a game runs in and makes itself the
// current one while it lives.
//
// May use: engine/core only.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace hearth {

struct SoundClip;

// A kept list of components seen as their own type (World::FindAllComponents).
template <class T>
class KeptComponents {
 public:
  explicit KeptComponents(const std::vector<Component*>& list) : list_(&list) {}
  class Iterator {
   public:
    explicit Iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
    T* operator*() const { return static_cast<T*>(*at_); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return at_ != o.at_; }

   private:
    std::vector<Component*>::const_iterator at_;
  };
  Iterator begin() const { return Iterator(list_->begin()); }
  Iterator end() const { return Iterator(list_->end()); }
  size_t size() const { return list_->size(); }

 private:
  const std::vector<Component*>* list_;
};

// A platform service that runs inside the frame: physics, navigation,
// animation. The world calls the hooks at their fixed places in the frame.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Frame step 3, once per fixed step, after every FixedUpdate: advance the simulation.
  virtual void FixedStep(float dt) {}
  // Frame step 3, once per fixed step, after every system's FixedStep: trigger reports.
  virtual void ReportContacts() {}
  // Frame step 6: navigation agents, animation, root motion (in the order systems were added).
  virtual void EngineUpdate(float dt) {}
  // After a scene has been loaded and its objects woken (the navmesh is built here).
  virtual void OnSceneLoaded(Scene& scene) {}
};

// Sound output; the desktop program plays the clip, headless play only traces it.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(const SoundClip& clip, float volume) = 0;
  // A clip played over and over under `id` (a SoundLoop's): the first call
  // starts it, later ones change its volume and pitch (1: as recorded, 2: an
  // octave up, faster). StopLoop ends it.
  virtual void SetLoop(uint64_t id, const SoundClip& clip, float volume, float pitch) {}
  virtual void StopLoop(uint64_t id) {}
};

// Plays `clip` once at `volume` (clamped to 0..1) from `source`: traced as
// "sound", heard through the world's audio output when there is one.
void PlaySoundFrom(const GameObject& source, const SoundClip& clip, float volume);

enum class TriggerPhase { TriggerPhase_Enter, TriggerPhase_Stay, TriggerPhase_Exit };

class World {
 public:
  virtual ~World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // The running world. Using the object model with no world is a programming error (assert).
  static World& Get();
  static World* TryGet();

  // Objects
  // A new active object in the active scene (under `parent` when given).
  virtual GameObject& CreateObject(std::string name, GameObject* parent = nullptr) = 0;
  // A new object in `scene` (content loading builds a scene before it becomes the active one).
  virtual GameObject& CreateObjectIn(Scene& scene, std::string name,
                                     GameObject* parent = nullptr) = 0;
  // Removed at the end of the frame, with its children; the current callback goes on.
  virtual void Destroy(GameObject& object) = 0;
  virtual void Destroy(Component& component) = 0;
  // Moves a root object (or the root above it) to the scene that lives for the whole process.
  virtual void DontDestroyOnLoad(GameObject& object) = 0;
  // By path in the active scene, then the persistent one.
  virtual GameObject* Find(std::string_view path) const = 0;
  virtual GameObject* ResolveObject(Handle h) const = 0;
  virtual Component* ResolveComponent(Handle h) const = 0;
  // The first object active in the hierarchy that carries `tag`, in the active scene's tree order.
  virtual GameObject* FindFirstWithTag(std::string_view tag) = 0;
  // Every object active in the hierarchy of `scene` that carries `tag`, in
  // tree order (Scene::FindWithTag), kept like FindFirstWithTag's answer: for
  // callers that ask every frame. The list is valid until the tree next changes.
  virtual const std::vector<GameObject*>& FindAllWithTag(const Scene& scene,
                                                         std::string_view tag) = 0;
  // Every component of type T on an object active in the hierarchy of
  // `scene`, in tree order (Scene::FindComponents), kept for callers that
  // ask every frame (the desktop's drawing, the minimap): gathered again
  // only after the tree changed or a component was added or removed. Valid
  // until then; whether each one is enabled is the caller's to check.
  template <class T>
  KeptComponents<T> FindAllComponents(const Scene& scene) {
    return KeptComponents<T>(KeepComponents(scene, typeid(T), [](const Scene& s) {
      const std::vector<T*> found = s.FindComponents<T>();
      return std::vector<Component*>(found.begin(), found.end());
    }));
  }
  using GatherComponents = std::vector<Component*> (*)(const Scene& scene);
  // The kept list behind FindAllComponents: `gather` makes it afresh.
  virtual const std::vector<Component*>& KeepComponents(const Scene& scene, std::type_index type,
                                                        GatherComponents gather) = 0;
  virtual Scene& GetActiveScene() = 0;
  virtual const Scene& GetActiveScene() const = 0;
  // The scene that lives for the whole process (DontDestroyOnLoad).
  virtual Scene& GetPersistentScene() = 0;
  // Calls `hook` on every component of both objects, each told the other one.
  virtual void DispatchTrigger(TriggerPhase phase, GameObject& a, GameObject& b) = 0;

  // What GameObject, Component and the loader change through the world.
  virtual void AttachComponent(GameObject& object, std::unique_ptr<Component> component,
                               std::type_index type) = 0;
  virtual void SetObjectActive(GameObject& object, bool active) = 0;
  virtual void SetComponentEnabled(Component& component, bool enabled) = 0;
  virtual void SetParent(GameObject& object, GameObject* parent, bool keepWorldPosition) = 0;
  virtual void SetTag(GameObject& object, std::string tag) = 0;
  // Objects created while loading wait for WakeScene (content loading).
  void BeginLoading() { loading_ = true; }
  void EndLoading() { loading_ = false; }
  bool IsLoading() const { return loading_; }
  // Awake and OnEnable for every active object of the scene, in tree order.
  virtual void WakeScene(Scene& scene) = 0;

  // Services
  virtual const GameClock& GetClock() const = 0;
  virtual void SetTimeScale(float scale) = 0;
  virtual Trace& GetTrace() = 0;
  virtual RandomSource& GetRandom() = 0;
  virtual Scheduler& GetScheduler() = 0;
  virtual void Log(std::string_view message) = 0;
  virtual void LogWarning(std::string_view message) = 0;
  // Reports a content fault found while playing; names the script and object
  // whose callback is running.
  virtual void ReportContentError(std::string_view message) = 0;
  AudioOutput* GetAudioOutput() const { return audio_; }
  void SetAudioOutput(AudioOutput* audio) { audio_ = audio; }

  // Systems, in the order they were added.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* p = dynamic_cast<T*>(s.get())) return p;
    return nullptr;
  }

  // Callbacks
  Component* GetCurrentComponent() const { return current_; }
  // Runs `fn` as the callback of `component`: exceptions are caught and reported.
  template <class F>
  void RunCallback(Component* component, F&& fn) {
    Component* previous = current_;
    current_ = component;
    try {
      fn();
    } catch (const std::exception& e) {
      ReportCallbackException(component, e.what());
    } catch (...) {
      ReportCallbackException(component, "unknown exception");
    }
    current_ = previous;
  }
  virtual void ReportCallbackException(Component* component, const char* what) = 0;

 protected:
  World() = default;
  // The world the facades and the object model reach (nullptr: none). One at a time.
  static void SetCurrent(World* world, const GameClock* clock);

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  Component* current_ = nullptr;
  AudioOutput* audio_ = nullptr;
  bool loading_ = false;
};

// Shorthands scripts use.
inline void Destroy(GameObject& object) {
  World::Get().Destroy(object);
}
inline void Destroy(Component& component) {
  World::Get().Destroy(component);
}
inline void DontDestroyOnLoad(GameObject& object) {
  World::Get().DontDestroyOnLoad(object);
}

}  // namespace hearth
