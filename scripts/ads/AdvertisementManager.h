// AdvertisementManager: the game's one owner of advertising. The first
// manager created lives for the whole process (later copies destroy
// themselves); it starts the three ad networks, keeps two network A banners
// and one network A full-screen ad loaded, and offers one operation per place
// in the game where a full-screen ad may show. Each placement tries the
// networks in its fixed order, shows the first ad available and never waits.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/services/AdNetworks.h"

namespace hearth {

class AdvertisementManager : public Component {
 public:
  // The one live manager; empty until the first is created (tests reset it).
  static Ref<AdvertisementManager> instance;

  std::unique_ptr<BannerView> bannerView;              // the menu banner, top of the screen
  std::unique_ptr<BannerView> LevelManagerBannerView;  // the level-complete rectangle

  static void Register(TypeBuilder<AdvertisementManager>& t);
  void Awake() override;
  void Start() override;

  // [SECTION] Placements
  void MainStart();
  void MainExit();
  void MainMenu();
  void Restart();
  void StartInstuctions();
  void Combination1();
  void Combination2();

  // [SECTION] Loading the ads
  void RequestBanner();
  void RequestInterstitial();
  void RequestLevelManagerBanner();
  // Network A's full-screen ad opened: the next one starts loading while it shows.
  void HandleOnAdOpened();

  void RateUs();

  bool IsInterstitialLoaded() const { return interstitialAd && interstitialAd->IsLoaded(); }

 private:
  // Each shows an ad and returns true if its network has one.
  bool ShowNetworkA();
  bool ShowNetworkC();
  static void ShowNetworkB(const char* location);

  std::unique_ptr<InterstitialAd> interstitialAd;
  bool duplicate_ = false;  // a later copy: destroyed at creation, does nothing
};

}  // namespace hearth
