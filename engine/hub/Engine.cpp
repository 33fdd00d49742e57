// The hub: the engine's set-up and teardown, and the one engine that runs.
// The hub owns the object world (World.h), the scenes, the systems, input,
// settings, the ads and the frame; its other jobs are in EngineObjects.cpp,
// EngineScenes.cpp, EngineFrame.cpp and EngineServices.cpp.
//
// May use: every floor of engine/ (it is the top one).
#include "engine/hub/Engine.h"

#include <cassert>
#include <iostream>

#include "engine/core/Current.h"
#include "engine/scenes/Content.h"
#include "engine/services/AdNetworks.h"

namespace hearth {

namespace {
Engine* gCurrent = nullptr;
}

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
  SetCurrent(this, &clock_);
  CurrentInstance<InputState>::Set(&input_);
  CurrentInstance<SettingsStore>::Set(&settings_);
  CurrentInstance<AdService>::Set(ads_.get());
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
  SetCurrent(nullptr, nullptr);
  CurrentInstance<InputState>::Set(nullptr);
  CurrentInstance<SettingsStore>::Set(nullptr);
  CurrentInstance<AdService>::Set(nullptr);
}

Engine& Engine::Get() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

Engine* Engine::TryGet() {
  return gCurrent;
}

}  // namespace hearth
