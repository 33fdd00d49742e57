// The hub's content reload: the content folder read again while the game
// runs, the active scene put in place of the running one when it reads
// without errors, the player's place kept; broken content leaves the game as
// it was and says why, once.
//
// May use: engine/core, engine/scenes, engine/render (the view camera).
#include <iostream>

#include "engine/hub/Engine.h"
#include "engine/render/Render.h"
#include "engine/scenes/Content.h"

namespace hearth {

namespace {

// The active objects tagged "Player" (the controlled member, the car while
// it is driven) and the camera drawn now, by path, as they stand.
std::vector<std::string> PlacesToKeep(Engine& engine) {
  std::vector<std::string> paths;
  std::vector<GameObject*> todo;
  for (GameObject* root : engine.GetActiveScene().GetRoots()) todo.push_back(root);
  while (!todo.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    if (!o->IsActiveInHierarchy()) continue;
    if (o->CompareTag("Player")) paths.push_back(o->GetPath());
    for (GameObject* child : o->GetChildren()) todo.push_back(child);
  }
  if (Camera* camera = FindViewCamera()) paths.push_back(camera->GetGameObject().GetPath());
  return paths;
}

}  // namespace

Engine::ReloadResult Engine::ReloadContent() {
  ReloadResult result;
  ContentReport report;
  auto fresh = std::make_unique<ContentLibrary>(config_.contentRoot);
  const std::string name = active_->GetName();
  std::shared_ptr<SceneDocument> doc;
  if (inFrame_) {
    report.Error("", 0, 0, "content cannot be reloaded during a frame");
  } else if (!config_.contentRoot.empty() && !fresh->LoadBuildList(report)) {
    // build.yaml is broken: its errors are in the report.
  } else if (!activeFile_.empty()) {
    doc = fresh->ReadSceneFile(activeFile_, report);
  } else if (!fresh->HasBuildList() || !fresh->GetBuildList().FileOf(name)) {
    report.Error((config_.contentRoot / "build.yaml").string(), 0, 0,
                 "the scene list no longer has the scene '" + name + "' that is playing");
  } else {
    doc = fresh->ReadScene(name, report);
  }
  std::unique_ptr<Scene> scene;
  if (doc) {
    // The new objects are made from the new library; the old one stays until they are.
    std::swap(content_, fresh);
    scene = InstantiateScene(*doc, name, report);
    if (!scene) std::swap(content_, fresh);
  }
  for (const auto& w : report.warnings) LogWarning(w.Format());
  if (!scene) {
    for (const auto& e : report.errors) result.errors.push_back(e.Format());
    std::string all;
    for (const auto& e : result.errors) all += e + '\n';
    if (all != lastReloadErrors_) {
      lastReloadErrors_ = all;
      result.reported = true;
      ReportLoadErrors(report);
      trace_.Emit("content_reload", {{"scene", name},
                                     {"reloaded", false},
                                     {"errors", static_cast<int64_t>(result.errors.size())}});
    }
    return result;
  }
  lastReloadErrors_.clear();

  // Saved progress is on disk before anything of the old scene goes.
  if (settings_.IsDirty()) settings_.Flush();
  std::vector<KeptPlace> places;
  for (const std::string& path : PlacesToKeep(*this))
    if (GameObject* o = Find(path))
      places.push_back({path, o->GetTransform().GetPosition(), o->GetTransform().GetRotation()});
  const std::filesystem::path file = activeFile_;
  ActivateScene(std::move(scene));
  activeFile_ = file;
  keptPlaces_ = std::move(places);
  trace_.Emit("content_reload", {{"scene", name}, {"reloaded", true}, {"errors", int64_t{0}}});
  result.reloaded = true;
  return result;
}

void Engine::RestoreKeptPlaces() {
  for (const KeptPlace& place : keptPlaces_) {
    GameObject* o = Find(place.path);
    if (!o) continue;  // the edit removed or renamed it: it starts where the content puts it
    o->GetTransform().SetPosition(place.position);
    o->GetTransform().SetRotation(place.rotation);
  }
  keptPlaces_.clear();
}

}  // namespace hearth
