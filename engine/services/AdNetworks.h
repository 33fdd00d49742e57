// The three ad networks the game shows ads from, simulated: they load, fill
// and show the way a phone's ad networks do, from settings the runner and the
// desktop choose (which networks have ads, how long a load takes). Every call
// and its outcome goes to the trace as "ad"; the desktop draws shown banners
// and full-screen ads (see GetAdScreen()).
//
// Index
// - [SECTION] Settings and the screen state the front ends read; the caps from content
// - [SECTION] Network A: banners and a full-screen ad with an opening event
// - [SECTION] Network B: full-screen ads cached and shown by location
// - [SECTION] Network C: full-screen videos with a readiness check
//
// Contract: all calls are made on the main thread. Network A's opening event
// is raised by the platform outside the game's callbacks; here it is queued
// and delivered on the main thread at the start of the next frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class World;

// [SECTION] Settings and screen state

struct AdSettings {
  bool fillA = true;  // network A has ads to give
  bool fillB = true;
  bool fillC = true;
  double loadSeconds = 1.0;  // real seconds a network A load or a network C warm-up takes
  double showSeconds =
      0.0;  // headless: a shown full-screen ad closes by itself after this (0: next frame)
  bool closeByItself = true;  // the desktop sets false: the player closes the ad
  // Frequency caps, as a publisher sets them with a real network: seconds
  // after a network showed a full-screen ad during which it gives no
  // full-screen ad (A reports its ad not loaded, B has none for any
  // location, C is not ready). 0: no cap. The game's content sets them
  // (AdNetworkCaps); tests and runs without it have none.
  double noFillSecondsA = 0.0;
  double noFillSecondsB = 0.0;
  double noFillSecondsC = 0.0;
};

enum class AdBannerPosition {
  AdBannerPosition_Top,
  AdBannerPosition_Bottom,
  AdBannerPosition_BottomLeft
};

struct ShownBanner {
  std::string unit;
  AdBannerPosition position;
  int width;  // reference pixels; 0 for full width
  int height;
};

// What a player would see of the ads now.
struct AdScreen {
  std::vector<ShownBanner> banners;
  bool fullScreenShowing = false;
  std::string fullScreenNetwork;  // "A", "B" or "C"
};

class AdService {
 public:
  explicit AdService(World& world) : world_(world) {}
  AdSettings& GetSettings() { return settings_; }
  AdScreen GetScreen() const;
  // The front end closes the full-screen ad (the player's close button).
  void CloseFullScreen();
  // Called by the engine at the start of every frame: loads finish, queued events are delivered.
  void Advance(double realTime);

  // True while `network` ("A", "B" or "C") gives no full-screen ad after its last one.
  bool IsCapped(const char* network) const;

  // Internals for the network classes.
  struct BannerState;
  struct InterstitialState;
  World& GetWorld() { return world_; }
  void Trace(const char* network, const std::string& call, const std::string& outcome);
  void ShowFullScreen(const char* network);
  std::vector<std::shared_ptr<BannerState>>& Banners() { return banners_; }
  std::vector<std::shared_ptr<InterstitialState>>& Interstitials() { return interstitials_; }
  std::vector<std::string>& CachedB() { return cachedB_; }
  bool& StartedA() { return startedA_; }
  bool& StartedC() { return startedC_; }
  double& ReadyCAt() { return readyCAt_; }
  void QueueEvent(std::function<void()> event) { events_.push_back(std::move(event)); }
  double Now() const { return now_; }

 private:
  World& world_;
  AdSettings settings_;
  std::vector<std::shared_ptr<BannerState>> banners_;
  std::vector<std::shared_ptr<InterstitialState>> interstitials_;
  std::vector<std::string> cachedB_;
  std::vector<std::function<void()>> events_;
  bool startedA_ = false;
  bool startedC_ = false;
  double readyCAt_ = -1;
  double now_ = 0;
  bool fullScreen_ = false;
  std::string fullScreenNetwork_;
  double fullScreenUntil_ = 0;
  double cappedUntil_[3] = {-1.0, -1.0, -1.0};  // A, B, C; real time
};

// The running engine's ad service.
AdService& GetAdService();

// The frequency caps of the three networks, from content: on the object of
// the game's ad manager, it sets them when it wakes (AdSettings).
class AdNetworkCaps : public Component {
 public:
  float noFillSecondsA = 0.0f;
  float noFillSecondsB = 0.0f;
  float noFillSecondsC = 0.0f;

  void Awake() override;
  static void Register(TypeBuilder<AdNetworkCaps>& t);
};

// [SECTION] Network A

enum class AdSize { AdSize_AdaptiveFullWidth, AdSize_Rectangle };

class BannerView {
 public:
  BannerView(std::string unit, AdSize size, int width, int height, AdBannerPosition position);
  ~BannerView();
  void LoadAd();
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const;
  bool IsShown() const;
  const std::string& GetUnit() const;

 private:
  std::shared_ptr<AdService::BannerState> state_;
};

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string unit);
  ~InterstitialAd();
  void LoadAd();
  bool IsLoaded() const;
  void Show();
  void Destroy();
  // Raised when the ad opens, delivered on the main thread at the next frame.
  void OnAdOpening(std::function<void()> handler);

 private:
  std::shared_ptr<AdService::InterstitialState> state_;
};

class AdNetworkA {
 public:
  static void Initialize(const std::string& appId);
};

// [SECTION] Network B
class AdNetworkB {
 public:
  static constexpr const char* kDefault = "Default";
  static constexpr const char* kHomeScreen = "Home Screen";
  static void Cache(const std::string& location);
  static bool HasCached(const std::string& location);
  // Shows the cached ad of `location`, if any; the cache is used up.
  static void Show(const std::string& location);
};

// [SECTION] Network C
class AdNetworkC {
 public:
  static constexpr const char* kDefaultPlacement = "video";
  static void Initialize(const std::string& gameId);
  static bool IsReady(const std::string& placement = kDefaultPlacement);
  static void Show(const std::string& placement = kDefaultPlacement);
};

}  // namespace hearth
