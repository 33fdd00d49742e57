// Engine: the world of scene objects, the frame loop and the services scripts
// reach (time, input, settings, scenes, log, links, sound, trace). One engine
// runs at a time; scripts reach it through the static facades (Time, Input,
// Settings, SceneManager, Debug, Application, Random) or Engine::Get().
// The engine is the world of World.h: the object model below reaches it
// through that interface, never through this header.
//
// May use: every floor of engine/ (the hub is the top one).
//
// Index
// - [SECTION] Set-up
// - [SECTION] Objects
// - [SECTION] Scenes
// - [SECTION] The frame
// - [SECTION] Services
// - [SECTION] Engine systems
// - [SECTION] Content errors
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogOutput.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/TraceWatch.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scenes/SceneLoader.h"
#include "engine/settings/SettingsStore.h"

namespace hearth {

class ContentLibrary;
class AdService;
struct SceneDocument;
struct ContentReport;

// What the front end gets told about (links shown as a notice, quit).
struct FrontEndHooks {
  std::function<void(InputState&)> fillInput;  // frame step 1
  std::function<void()> draw;                  // frame step 8
  std::function<void(std::string_view)> linkOpened;
  std::function<void(int)> vibrate;  // a buzz of that many milliseconds (Handheld::Vibrate)
};

struct EngineConfig {
  std::filesystem::path contentRoot;  // folder holding build.yaml; empty: scenes built in code only
  std::filesystem::path dataDir;      // settings store folder; empty: in memory
  uint64_t seed = 0;
  std::ostream* trace = nullptr;  // trace sink (nullptr: off)
  bool keepTrace = false;         // keep trace lines in memory (tests)
  bool logToStderr = true;        // warnings and content errors on standard error (each once)
  bool verbose = false;           // the game's log lines on standard error too
  std::filesystem::path logFile;  // every log line, warning and error (empty: none)
};

class Engine final : public World {
 public:
  // [SECTION] Set-up
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // The running engine. Using a facade with no engine is a programming error (assert).
  static Engine& Get();
  static Engine* TryGet();
  const EngineConfig& GetConfig() const { return config_; }
  FrontEndHooks& GetHooks() { return hooks_; }

  // [SECTION] Objects
  // A new active object in the active scene (under `parent` when given).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr) override;
  // A new object in `scene` (content loading builds a scene before it becomes the active one).
  GameObject& CreateObjectIn(Scene& scene, std::string name,
                             GameObject* parent = nullptr) override {
    return NewObject(std::move(name), scene, parent);
  }
  // Removed at the end of the frame, with its children; the current callback goes on.
  void Destroy(GameObject& object) override;
  void Destroy(Component& component) override;
  // Moves a root object (or the root above it) to the scene that lives for the whole process.
  void DontDestroyOnLoad(GameObject& object) override;
  // By path in the active scene, then the persistent one.
  GameObject* Find(std::string_view path) const override;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    if (T* c = active_->FindComponent<T>(includeInactive)) return c;
    return persistent_->FindComponent<T>(includeInactive);
  }
  GameObject* ResolveObject(Handle h) const override;
  Component* ResolveComponent(Handle h) const override;
  size_t GetObjectCount() const { return liveObjects_; }
  // The first object active in the hierarchy that carries `tag`, in the active
  // scene's tree order (what FindWithTag would list first), or nullptr. The
  // answer is kept until an object is created, destroyed, moved, re-tagged or
  // (de)activated, or a component added or removed, so asking every frame
  // costs a comparison.
  GameObject* FindFirstWithTag(std::string_view tag) override;
  const std::vector<GameObject*>& FindAllWithTag(const Scene& scene,
                                                 std::string_view tag) override;
  const std::vector<Component*>& KeepComponents(const Scene& scene, std::type_index type,
                                                GatherComponents gather) override;
  // Changes whenever the answer of a tree search could change (see above).
  uint64_t GetTreeVersion() const { return treeVersion_; }

  // [SECTION] Scenes
  Scene& GetActiveScene() override { return *active_; }
  const Scene& GetActiveScene() const override { return *active_; }
  Scene& GetPersistentScene() override { return *persistent_; }
  ContentLibrary& GetContent() { return *content_; }
  // Replaces the active scene now (outside a frame: start-up, tests). False,
  // with the errors reported, if the scene cannot be loaded; the old scene stays.
  bool LoadSceneNow(std::string_view name);
  bool LoadSceneFileNow(const std::filesystem::path& file);
  // An empty scene named `name` in place of the active one (tests).
  Scene& ResetActiveScene(std::string name = "Untitled");
  // Requests from scripts, carried out at the end of the frame.
  void RequestSceneLoad(std::string_view name);
  std::shared_ptr<AsyncLoad> RequestSceneLoadAsync(std::string_view name,
                                                   double minimumSeconds = 0.0);
  // Reads the content folder again and, when the active scene reads, checks
  // and instantiates without errors, puts it in place of the running one: the
  // objects tagged "Player" and the view camera are put back where they stood
  // once the new scene's starts have run, and the settings store (the level,
  // saved progress) is written out first and left as it is. With errors the
  // old content and scene go on, and the errors are reported (trace, standard
  // error, count) only when they differ from the last failed reload's.
  // Outside a frame only (front ends call it between frames).
  struct ReloadResult {
    bool reloaded = false;
    bool reported = false;            // the errors were new, and reported now
    std::vector<std::string> errors;  // "file:line:col: message", one each
  };
  ReloadResult ReloadContent();
  // The scene file the active scene was loaded from (empty: a scene of the list).
  const std::filesystem::path& GetActiveSceneFile() const { return activeFile_; }
  // Tests: asynchronous loads come from `source` instead of the content (the
  // test then moves progress and isDone itself); an empty function restores them.
  void SetAsyncLoadSource(std::function<std::shared_ptr<AsyncLoad>(std::string_view)> source) {
    asyncLoadSource_ = std::move(source);
  }

  // [SECTION] The frame
  // Runs one frame of `realDeltaSeconds` real time, in the order of the design:
  // input, starts, physics, update, sequences, engine updates, late update,
  // draw, end of frame.
  void RunFrame(float realDeltaSeconds);
  const GameClock& GetClock() const override { return clock_; }
  void SetTimeScale(float scale) override;
  // Calls `hook` on every component of both objects, each told the other one.
  void DispatchTrigger(TriggerPhase phase, GameObject& a, GameObject& b) override;
  // Delivers a click to the button on `path`; false (traced) if it does not
  // respond or, unless a pointer's hit test already chose it (`hitTested`),
  // something drawn over its centre takes the tap (UiRaycast.h).
  bool DeliverClick(std::string_view path, bool hitTested = false);

  // [SECTION] Services
  InputState& GetInput() { return input_; }
  SettingsStore& GetSettings() { return settings_; }
  Trace& GetTrace() override { return trace_; }
  // Watched objects and fields, traced after each frame step (TraceWatch.h).
  TraceWatches& GetWatches() { return watches_; }
  RandomSource& GetRandom() override { return random_; }
  Scheduler& GetScheduler() override { return scheduler_; }
  // The simulated ad networks (engine/services/AdNetworks.h); they live as long as the engine.
  AdService& GetAds() { return *ads_; }
  void Log(std::string_view message) override;
  void LogWarning(std::string_view message) override;
  void OpenURL(std::string_view url);
  void RequestQuit();
  bool IsQuitRequested() const { return quitRequested_; }

  // [SECTION] Engine systems
  // AddSystem and GetSystem (World.h); the frame calls their hooks.

  // [SECTION] Content errors
  // Reports a content fault found while playing; names the script and object
  // whose callback is running.
  void ReportContentError(std::string_view message) override;
  int GetContentErrorCount() const { return contentErrors_; }
  // Scene loads requested during play that could not be carried out.
  int GetFailedLoadCount() const { return failedLoads_; }

  // The object model's changes (World.h).
  void AttachComponent(GameObject& object, std::unique_ptr<Component> component,
                       std::type_index type) override;
  void SetObjectActive(GameObject& object, bool active) override;
  void SetComponentEnabled(Component& component, bool enabled) override;
  void SetParent(GameObject& object, GameObject* parent, bool keepWorldPosition) override;
  void SetTag(GameObject& object, std::string tag) override;
  void WakeScene(Scene& scene) override;
  void ReportCallbackException(Component* component, const char* what) override;

 private:
  struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  struct ComponentSlot {
    Component* component = nullptr;
    uint32_t generation = 1;
  };
  enum ListBits : uint8_t { kUpdateList = 1, kLateList = 2, kFixedList = 4 };
  // An entry of a per-frame list: the component, and its slot in runnable_,
  // so a pass reads a dense flag array and touches only the components it calls.
  struct FrameEntry {
    Component* component;
    uint32_t slot;
  };

  GameObject& NewObject(std::string name, Scene& scene, GameObject* parent);
  void UpdateHierarchyActive(GameObject& object, bool parentActive, std::vector<GameObject*>& woke,
                             std::vector<GameObject*>& slept);
  void RefreshActive(GameObject& object);
  void WakeComponent(Component& c);
  void CallEnable(Component& c);
  void CallDisable(Component& c);
  void RunStarts();
  void RunFixedSteps();
  template <void (Component::*Hook)()>
  void RunList(std::vector<FrameEntry>& list);
  // Keeps the flags of `c` in runnable_ (see there).
  void RefreshRunnable(const Component& c);
  void ReleaseComponentSlot(Component& c);
  void EndOfFrame();
  void FlushDestroyed();
  // `detach`: take the object out of its parent's (or scene's) list; its own
  // children and a scene's roots are cleared in one go instead.
  void DestroyNow(GameObject& object, bool detach = true);
  void UnloadScene(Scene& scene);
  void CarryOutSceneLoad();
  bool SwapInScene(const SceneDocument& doc, std::string_view name);
  // The document's objects in a new scene; nullptr (the objects thrown away) on errors.
  std::unique_ptr<Scene> InstantiateScene(const SceneDocument& doc, std::string_view name,
                                          ContentReport& report);
  void ActivateScene(std::unique_ptr<Scene> scene);
  // Objects put back in place after a reload, by path (world position and rotation).
  struct KeptPlace {
    std::string path;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  void RestoreKeptPlaces();
  void CompactLists();
  void ReportLoadErrors(const ContentReport& report);

  EngineConfig config_;
  FrontEndHooks hooks_;
  GameClock clock_;
  InputState input_;
  SettingsStore settings_;
  Trace trace_;
  TraceWatches watches_;
  LogOutput logOutput_;
  RandomSource random_;
  Scheduler scheduler_;
  std::unique_ptr<ContentLibrary> content_;
  std::unique_ptr<AdService> ads_;

  std::vector<ObjectSlot> objects_;
  std::vector<uint32_t> freeObjects_;
  std::vector<ComponentSlot> components_;
  std::vector<uint32_t> freeComponents_;
  size_t liveObjects_ = 0;
  uint64_t treeVersion_ = 1;
  struct TagLookup {
    std::string tag;
    uint64_t version = 0;
    Handle found;
  };
  std::vector<TagLookup> tagLookups_;
  struct TagListLookup {
    const Scene* scene;
    std::string tag;
    uint64_t version = 0;
    std::vector<GameObject*> found;
  };
  std::vector<TagListLookup> tagListLookups_;
  struct ComponentListLookup {
    const Scene* scene;
    std::type_index type;
    uint64_t version = 0;
    std::vector<Component*> found;
  };
  std::deque<ComponentListLookup> componentListLookups_;  // references stay put as it grows
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;

  std::vector<FrameEntry> pendingStart_;
  std::vector<FrameEntry> updateList_;
  std::vector<FrameEntry> lateList_;
  std::vector<FrameEntry> fixedList_;
  // By component slot: kReady while the component is enabled, not removed and
  // on an active object; kRun when it has also started (it gets its
  // per-frame calls). Kept where those states change, so the passes and the
  // starts never read the owner object.
  enum RunFlags : uint8_t { kRun = 1, kReady = 2 };
  std::vector<uint8_t> runnable_;
  bool pendingDirty_ = false;  // a component waiting for its Start was removed
  bool listsDirty_ = false;
  std::vector<GameObject*> destroyQueue_;
  // Removed objects and components are freed only after the per-frame lists drop them.
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Component*> componentDestroyQueue_;

  struct SceneRequest {
    std::string name;
    std::shared_ptr<AsyncLoad> async;
    std::shared_ptr<SceneDocument> document;  // read and checked, waiting to be swapped in
    double requestedAt = 0.0;                 // real time of the request
    double minimumSeconds = 0.0;              // an async load is done no sooner
  };
  // 0 to 1: how much of its minimum time an async request has waited (1 without one).
  float HeldFraction(const SceneRequest& request) const;
  std::unique_ptr<SceneRequest> sceneRequest_;
  std::function<std::shared_ptr<AsyncLoad>(std::string_view)> asyncLoadSource_;

  std::filesystem::path activeFile_;
  std::vector<KeptPlace> keptPlaces_;
  std::string lastReloadErrors_;  // the last failed reload's errors, reported once

  int contentErrors_ = 0;
  int failedLoads_ = 0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
};

}  // namespace hearth
