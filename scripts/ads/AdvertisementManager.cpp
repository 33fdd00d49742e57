/*
 * Loads advertisements ahead of time and shows them when a placement operation is called. Awake
 * settles which instance stays, and Start, on that instance alone, initializes the networks and
 * then requests the first ads. The placements chain helpers that return true once they have shown
 * something, so a later network is asked only when the earlier ones had nothing. When a
 * full-screen ad opens, its event leads back to RequestInterstitial for the next one.
 */
#include "scripts/ads/AdvertisementManager.h"

#include "engine/hub/Engine.h"
#include "engine/services/Application.h"
#include "scripts/ads/AdUnits.h"

namespace hearth {

Ref<AdvertisementManager> AdvertisementManager::instance;

// These strings are the names the operations are called by, so "StartInstuctions" has to be
// written exactly as it stands here wherever it is used by name.
void AdvertisementManager::Register(TypeBuilder<AdvertisementManager>& t) {
  t.Op("MainStart", &AdvertisementManager::MainStart)
      .Op("MainExit", &AdvertisementManager::MainExit)
      .Op("MainMenu", &AdvertisementManager::MainMenu)
      .Op("Restart", &AdvertisementManager::Restart)
      .Op("StartInstuctions", &AdvertisementManager::StartInstuctions)
      .Op("Combination1", &AdvertisementManager::Combination1)
      .Op("Combination2", &AdvertisementManager::Combination2)
      .Op("RequestBanner", &AdvertisementManager::RequestBanner)
      .Op("RequestInterstitial", &AdvertisementManager::RequestInterstitial)
      .Op("RequestLevelManagerBanner", &AdvertisementManager::RequestLevelManagerBanner)
      .Op("RateUs", &AdvertisementManager::RateUs);
}

void AdvertisementManager::Awake() {
  if (!instance) {
    instance = Ref<AdvertisementManager>(this);
  } else if (instance.Get() != this) {
    // Set before the object is handed to Destroy, so that Start returns at once if it still runs
    // on this copy and does not initialize the networks a second time.
    duplicate_ = true;
    Destroy(GetGameObject());
    return;
  }
  DontDestroyOnLoad(GetGameObject());
}

void AdvertisementManager::Start() {
  if (duplicate_) return;
  // The networks are initialized before the first request is made to them.
  AdNetworkC::Initialize(AdUnits::NETWORK_C_GAME_ID);
  AdNetworkA::Initialize(AdUnits::NETWORK_A_APP_ID);
  RequestBanner();
  RequestInterstitial();
  RequestLevelManagerBanner();
  // These are the two locations the placements pass to ShowNetworkB. A placement that uses another
  // location needs its own Cache call, or there may be nothing to show there.
  AdNetworkB::Cache(AdNetworkB::kDefault);
  AdNetworkB::Cache(AdNetworkB::kHomeScreen);
}

// [SECTION] Placements

void AdvertisementManager::MainStart() {
  // The result is dropped and there is no fallback: without a loaded network A ad, this placement
  // shows nothing.
  ShowNetworkA();
}

void AdvertisementManager::MainExit() {
  if (!ShowNetworkA()) ShowNetworkB(AdNetworkB::kDefault);
}

void AdvertisementManager::MainMenu() {
  if (!ShowNetworkC()) ShowNetworkB(AdNetworkB::kDefault);
}

void AdvertisementManager::Restart() {
  if (!ShowNetworkA()) ShowNetworkB(AdNetworkB::kHomeScreen);
}

void AdvertisementManager::StartInstuctions() {
  if (!ShowNetworkA()) ShowNetworkB(AdNetworkB::kHomeScreen);
}

void AdvertisementManager::Combination1() {
  Debug::Log("add1");
  // The && stops at the first success. If A has no ad and C is ready, ShowNetworkA gives false,
  // ShowNetworkC shows its ad and gives true, and B is not asked.
  if (!ShowNetworkA() && !ShowNetworkC()) ShowNetworkB(AdNetworkB::kDefault);
}

void AdvertisementManager::Combination2() {
  // Same chain as Combination1 with C ahead of A, so C wins when both are ready.
  if (!ShowNetworkC() && !ShowNetworkA()) ShowNetworkB(AdNetworkB::kDefault);
}

bool AdvertisementManager::ShowNetworkA() {
  // The check covers a null pointer as well as an unfinished load, so the call below has an object
  // to work on.
  if (!IsInterstitialLoaded()) return false;
  interstitialAd->Show();
  return true;
}

bool AdvertisementManager::ShowNetworkC() {
  if (!AdNetworkC::IsReady()) return false;
  AdNetworkC::Show();
  return true;
}

// Network B is asked without a check: with nothing cached it shows nothing.
void AdvertisementManager::ShowNetworkB(const char* location) {
  AdNetworkB::Show(location);
}

// [SECTION] Loading the ads

void AdvertisementManager::RequestBanner() {
  // Ends the old banner before its replacement is built. The assignment alone would release it
  // only after the new view had been constructed.
  if (bannerView) bannerView->Destroy();
  bannerView =
      std::make_unique<BannerView>(AdUnits::NETWORK_A_BANNER, AdSize::AdSize_AdaptiveFullWidth, 0,
                                   0, AdBannerPosition::AdBannerPosition_Top);
  bannerView->LoadAd();
}

void AdvertisementManager::RequestLevelManagerBanner() {
  if (LevelManagerBannerView) LevelManagerBannerView->Destroy();
  LevelManagerBannerView =
      std::make_unique<BannerView>(AdUnits::LEVELMANAGER_BANNER, AdSize::AdSize_Rectangle, 280, 250,
                                   AdBannerPosition::AdBannerPosition_BottomLeft);
  LevelManagerBannerView->LoadAd();
  // Loaded now, shown only by the level-complete screen.
  LevelManagerBannerView->Hide();
}

void AdvertisementManager::RequestInterstitial() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = std::make_unique<InterstitialAd>(AdUnits::NETWORK_A_INTERSITIAL);
  // The event arrives between frames; by then this manager may be gone.
  interstitialAd->OnAdOpening([self = Ref<AdvertisementManager>(this)] {
    if (AdvertisementManager* manager = self.Get()) manager->HandleOnAdOpened();
  });
  interstitialAd->LoadAd();
}

void AdvertisementManager::HandleOnAdOpened() {
  Debug::Log("HandleAdOpened event received");
  RequestInterstitial();
}

void AdvertisementManager::RateUs() {
  Application::OpenURL("market://details?id=" + AdUnits::BUNDLE_ID);
}

}  // namespace hearth
