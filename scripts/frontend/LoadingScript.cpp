/*
 * Start launches one sequence that requests the scene load and then polls its shared state once a
 * frame, copying progress to the bar until the load is done or has failed.
 */
#include "scripts/frontend/LoadingScript.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/Widgets.h"

namespace hearth {

void LoadingScript::Register(TypeBuilder<LoadingScript>& t) {
  t.Field("loadingObj", &LoadingScript::loadingObj)
      .Field("loadingFiller", &LoadingScript::loadingFiller)
      .Field("sceneToLoad", &LoadingScript::sceneToLoad)
      .Field("minimumSeconds", &LoadingScript::minimumSeconds);
}

void LoadingScript::Start() {
  StartSequence(LoadScene());
}

Sequence LoadingScript::LoadScene() {
  Time::SetTimeScale(1.0f);
  std::shared_ptr<const AsyncLoad> load = SceneManager::LoadSceneAsync(sceneToLoad, minimumSeconds);
  for (;;) {
    if (load->isDone) {
      Debug::Log("loading is complete");
      if (GameObject* content = loadingObj.Get()) Destroy(*content);
      co_return;
    }
    // A failed load ends the sequence but leaves loadingObj in place, so the screen stays up with
    // the bar where it was.
    if (load->failed) {
      Debug::ContentError("the loading screen could not load '" + sceneToLoad + "'");
      co_return;
    }
    GameObject* filler = loadingFiller.Get();
    if (Image* bar = filler ? filler->GetComponent<Image>() : nullptr) {
      bar->SetFillAmount(load->progress);
      // A load that has reached 0.9 waits only for its swap: show the bar full.
      if (bar->GetFillAmount() >= 0.9f) bar->SetFillAmount(1.0f);
    }
    // Hands control back to the engine between polls; without it the loop would spin inside a
    // single frame.
    co_await NextFrame();
  }
}

}  // namespace hearth
