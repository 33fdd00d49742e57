// The hub's scene changes: a scene read from the content and swapped in now
// (start-up, tests) or at the end of the frame (scripts' requests, loads
// that take their time).
//
// May use: engine/core, engine/input, engine/text, engine/scenes.
#include "engine/hub/Engine.h"

#include <algorithm>
#include <iostream>

#include "engine/input/KeyBindings.h"
#include "engine/scenes/Content.h"
#include "engine/text/SceneTexts.h"

namespace hearth {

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
  // The scene's texts in the player's language, before any script reads them.
  TranslateSceneTexts(*scene, ReadKeyMap(settings_));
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
  sceneRequest_->minimumSeconds = std::isfinite(minimumSeconds) ? std::max(minimumSeconds, 0.0) : 0.0;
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

}  // namespace hearth
