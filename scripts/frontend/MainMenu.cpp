/*
 * Joins the main menu's buttons to scene loads, the ad manager and the exit panel. ShowExitCanvas
 * and NOExit are a pair: one opens the panel and blocks the menu, the other undoes both.
 */
#include "scripts/frontend/MainMenu.h"

#include "engine/hub/Engine.h"
#include "engine/render/Render.h"
#include "engine/services/Application.h"
#include "engine/ui/Widgets.h"
#include "scripts/ads/AdvertisementManager.h"

namespace hearth {

void MainMenu::Register(TypeBuilder<MainMenu>& t) {
  t.Field("MainCanvas", &MainMenu::MainCanvas)
      .Field("ExitCanvas", &MainMenu::ExitCanvas)
      .Field("MainCamera", &MainMenu::MainCamera)
      .Field("clicksound", &MainMenu::clicksound)
      .Field("Play", &MainMenu::Play)
      .Op("PlayLevel", &MainMenu::PlayLevel)
      .Op("ShowExitCanvas", &MainMenu::ShowExitCanvas)
      .Op("NOExit", &MainMenu::NOExit)
      .Op("YesExit", &MainMenu::YesExit)
      .Op("RateUs", &MainMenu::RateUs)
      .Op("Reset", &MainMenu::Reset);
}

namespace {
// The ad manager lives from the first scene on; a menu without one is a content fault.
AdvertisementManager* Ads() {
  // Looked up on each call and may be null, so callers test the result. A missing manager is
  // reported, but the scene load or exit panel that follows still goes ahead.
  AdvertisementManager* ads = AdvertisementManager::instance.Get();
  if (!ads) Debug::ContentError("MainMenu: there is no AdvertisementManager");
  return ads;
}
}  // namespace

void MainMenu::Start() {
  Time::SetTimeScale(1.0f);
}

void MainMenu::Update() {
  // Tested every frame the key is held; the open panel stops a second call.
  if (Input::GetKey(Key::Key_Escape) && !ExitCanvas->GetGameObject().IsActiveSelf())
    ShowExitCanvas();
}

// Works on the CanvasGroup, so one call covers the whole menu instead of each button in turn.
void MainMenu::SetMenuInteractable(bool interactable) {
  if (CanvasGroup* group = MainCanvas->GetGameObject().GetComponent<CanvasGroup>())
    group->SetInteractable(interactable);
  else
    Debug::ContentError("MainMenu: the menu canvas has no CanvasGroup");
}

void MainMenu::PlayLevel() {
  if (AdvertisementManager* ads = Ads()) ads->MainStart();
  SceneManager::LoadScene("LevelSelector");
}

void MainMenu::ShowExitCanvas() {
  if (AdvertisementManager* ads = Ads()) ads->MainExit();
  ExitCanvas->GetGameObject().SetActive(true);
  SetMenuInteractable(false);
}

void MainMenu::NOExit() {
  ExitCanvas->GetGameObject().SetActive(false);
  SetMenuInteractable(true);
}

void MainMenu::YesExit() {
  Application::Quit();
}

void MainMenu::RateUs() {
  if (AdvertisementManager* ads = Ads()) ads->RateUs();
}

void MainMenu::Reset() {
  // DeleteAll takes no key, so the control scheme under "C_Num" goes along with the level
  // progress.
  Settings::DeleteAll();
}

}  // namespace hearth
