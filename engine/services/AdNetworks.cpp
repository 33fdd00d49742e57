/*
 * Simulates three ad networks against one clock, the time last given to AdService::Advance, so
 * nothing here waits and time stands still between frames. Network A handles share their state
 * with the service, which finishes their loads in Advance and drops them once they are marked
 * destroyed. Networks B and C keep their state in the service itself. A full-screen show on any of
 * them goes through ShowFullScreen, which starts that network's cap and records what GetScreen
 * reports. Callers check readiness and caps before calling it, as it checks neither.
 */
#include "engine/services/AdNetworks.h"

#include <algorithm>

#include "engine/core/Current.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace hearth {

struct AdService::BannerState {
  std::string unit;
  AdSize size;
  int width, height;
  AdBannerPosition position;
  bool loading = false;
  bool loaded = false;
  bool shown = true;  // a new banner shows as soon as it has loaded
  bool destroyed = false;
  // On the service's clock, and meaningful only while `loading` is true.
  double loadAt = 0;
};

struct AdService::InterstitialState {
  std::string unit;
  bool loading = false;
  bool loaded = false;
  bool destroyed = false;
  double loadAt = 0;
  std::vector<std::function<void()>> openingHandlers;
};

AdService& GetAdService() {
  return CurrentInstance<AdService>::Get();
}

void AdService::Trace(const char* network, const std::string& call, const std::string& outcome) {
  world_.GetTrace().Emit("ad", {{"network", network}, {"call", call}, {"outcome", outcome}});
}

AdScreen AdService::GetScreen() const {
  AdScreen screen;
  for (const auto& b : banners_)
    if (!b->destroyed && b->loaded && b->shown)
      screen.banners.push_back({b->unit, b->position, b->width, b->height});
  screen.fullScreenShowing = fullScreen_;
  screen.fullScreenNetwork = fullScreenNetwork_;
  return screen;
}

namespace {
// Looks at the first character alone, and anything but A or B lands on C's slot. The order must
// match cappedUntil_ and the `caps` array in ShowFullScreen.
int NetworkIndex(const char* network) {
  return network[0] == 'A' ? 0 : network[0] == 'B' ? 1 : 2;
}
}  // namespace

// The cap ends on the exact second: capped until 40, a network is free again at 40. The initial -1
// leaves every network free at time 0.
bool AdService::IsCapped(const char* network) const {
  return now_ < cappedUntil_[NetworkIndex(network)];
}

void AdService::ShowFullScreen(const char* network) {
  const double caps[3] = {settings_.noFillSecondsA, settings_.noFillSecondsB,
                          settings_.noFillSecondsC};
  const int index = NetworkIndex(network);
  // Kept as an end time, so changing the setting later does not move a cap already running. With a
  // cap of 30, a show at 10 blocks the network until 40.
  if (caps[index] > 0.0) cappedUntil_[index] = now_ + caps[index];
  fullScreen_ = true;
  fullScreenNetwork_ = network;
  fullScreenUntil_ = now_ + settings_.showSeconds;
}

void AdService::CloseFullScreen() {
  if (!fullScreen_) return;
  fullScreen_ = false;
  // Traced before the name is cleared, since the trace needs it.
  Trace(fullScreenNetwork_.c_str(), "close", "closed");
  fullScreenNetwork_.clear();
}

// The clock moves first, so loads, closing and event handlers all see the new frame's time.
void AdService::Advance(double realTime) {
  now_ = realTime;
  for (auto& b : banners_)
    if (b->loading && now_ >= b->loadAt) {
      b->loading = false;
      // Fill is read when the load ends, not when it was asked for, so a setting changed in
      // between decides the outcome.
      b->loaded = settings_.fillA;
      Trace("A", "banner " + b->unit, settings_.fillA ? "loaded" : "no fill");
    }
  for (auto& i : interstitials_)
    if (i->loading && now_ >= i->loadAt) {
      i->loading = false;
      i->loaded = settings_.fillA;
      Trace("A", "interstitial " + i->unit, settings_.fillA ? "loaded" : "no fill");
    }
  // This drops the service's share only; a handle still held keeps its state and can be queried.
  std::erase_if(banners_, [](const auto& b) { return b->destroyed; });
  std::erase_if(interstitials_, [](const auto& i) { return i->destroyed; });
  // With showSeconds 0, an ad shown at 10 has its end at 10 too, so the next Advance closes it,
  // before the opening handlers below run.
  if (fullScreen_ && settings_.closeByItself && now_ >= fullScreenUntil_) CloseFullScreen();
  // Events raised since the last frame reach the game here, on the main thread.
  std::vector<std::function<void()>> events;
  // Swapped out first, so an event queued by a handler waits for the next frame and does not grow
  // the list being walked.
  events.swap(events_);
  for (auto& e : events) world_.RunCallback(nullptr, e);
}

// Overwrites all three caps, so a field left at 0 turns that network's cap off.
void AdNetworkCaps::Awake() {
  AdSettings& settings = GetAdService().GetSettings();
  settings.noFillSecondsA = noFillSecondsA;
  settings.noFillSecondsB = noFillSecondsB;
  settings.noFillSecondsC = noFillSecondsC;
}

void AdNetworkCaps::Register(TypeBuilder<AdNetworkCaps>& t) {
  t.Field("noFillSecondsA", &AdNetworkCaps::noFillSecondsA)
      .Field("noFillSecondsB", &AdNetworkCaps::noFillSecondsB)
      .Field("noFillSecondsC", &AdNetworkCaps::noFillSecondsC);
}

// [SECTION] Network A

void AdNetworkA::Initialize(const std::string& appId) {
  AdService& ads = GetAdService();
  ads.StartedA() = true;
  ads.Trace("A", "initialize " + appId, "started");
}

BannerView::BannerView(std::string unit, AdSize size, int width, int height,
                       AdBannerPosition position) {
  AdService& ads = GetAdService();
  state_ = std::make_shared<AdService::BannerState>();
  state_->unit = std::move(unit);
  state_->size = size;
  // The adaptive size ignores the caller's numbers: width 0 stands for full width, and the height
  // is fixed at 90.
  state_->width = size == AdSize::AdSize_AdaptiveFullWidth ? 0 : width;
  state_->height = size == AdSize::AdSize_AdaptiveFullWidth ? 90 : height;
  state_->position = position;
  ads.Banners().push_back(state_);
}

BannerView::~BannerView() {
  // Dropping the handle takes the banner off the screen, as destroying it does.
  if (state_) state_->destroyed = true;
}

// `loaded` is left as it was, so a banner already on screen stays there while it reloads; a reload
// without fill then takes it off.
void BannerView::LoadAd() {
  AdService& ads = GetAdService();
  state_->loading = true;
  state_->loadAt = ads.Now() + ads.GetSettings().loadSeconds;
  ads.Trace("A", "banner " + state_->unit, "load");
}

void BannerView::Show() {
  state_->shown = true;
  GetAdService().Trace("A", "banner " + state_->unit, "show");
}

void BannerView::Hide() {
  state_->shown = false;
  GetAdService().Trace("A", "banner " + state_->unit, "hide");
}

void BannerView::Destroy() {
  state_->destroyed = true;
  GetAdService().Trace("A", "banner " + state_->unit, "destroy");
}

bool BannerView::IsLoaded() const {
  return state_->loaded && !state_->destroyed;
}
bool BannerView::IsShown() const {
  return state_->shown && !state_->destroyed;
}
const std::string& BannerView::GetUnit() const {
  return state_->unit;
}

InterstitialAd::InterstitialAd(std::string unit) {
  state_ = std::make_shared<AdService::InterstitialState>();
  state_->unit = std::move(unit);
  GetAdService().Interstitials().push_back(state_);
}

InterstitialAd::~InterstitialAd() {
  if (state_) state_->destroyed = true;
}

void InterstitialAd::LoadAd() {
  AdService& ads = GetAdService();
  state_->loading = true;
  // Unlike a banner, an ad loaded earlier is given up at once and cannot be shown until the new
  // load ends.
  state_->loaded = false;
  state_->loadAt = ads.Now() + ads.GetSettings().loadSeconds;
  ads.Trace("A", "interstitial " + state_->unit, "load");
}

bool InterstitialAd::IsLoaded() const {
  // A loaded ad stays loaded through the cap; the network just will not give it yet.
  return state_->loaded && !state_->destroyed && !GetAdService().IsCapped("A");
}

void InterstitialAd::Show() {
  AdService& ads = GetAdService();
  if (!IsLoaded()) {
    ads.Trace("A", "interstitial " + state_->unit,
              state_->loaded && ads.IsCapped("A") ? "capped" : "not loaded");
    return;
  }
  // One load serves one show. The capped path above returns before this, so the ad is kept for
  // after the cap.
  state_->loaded = false;
  ads.Trace("A", "interstitial " + state_->unit, "shown");
  ads.ShowFullScreen("A");
  // The opening event comes from the network, not from this call: queue it.
  for (const auto& h : state_->openingHandlers) ads.QueueEvent(h);
}

void InterstitialAd::Destroy() {
  state_->destroyed = true;
  GetAdService().Trace("A", "interstitial " + state_->unit, "destroy");
}

// Handlers add up and run in the order added, on each show. Show queues copies of those present at
// that moment, so one added later misses that show.
void InterstitialAd::OnAdOpening(std::function<void()> handler) {
  state_->openingHandlers.push_back(std::move(handler));
}

// [SECTION] Network B

void AdNetworkB::Cache(const std::string& location) {
  AdService& ads = GetAdService();
  // Network B fills at once, with no loadSeconds delay. A location is held at most once, so
  // caching it twice still gives one show.
  bool fill = ads.GetSettings().fillB;
  auto& cached = ads.CachedB();
  if (fill && std::find(cached.begin(), cached.end(), location) == cached.end())
    cached.push_back(location);
  ads.Trace("B", "cache " + location, fill ? "cached" : "no fill");
}

// Ignores the cap: during one this can be true while Show still refuses.
bool AdNetworkB::HasCached(const std::string& location) {
  auto& cached = GetAdService().CachedB();
  return std::find(cached.begin(), cached.end(), location) != cached.end();
}

void AdNetworkB::Show(const std::string& location) {
  AdService& ads = GetAdService();
  auto& cached = ads.CachedB();
  auto it = std::find(cached.begin(), cached.end(), location);
  // A capped show leaves the location cached, ready for a later try.
  if (it == cached.end() || ads.IsCapped("B")) {
    ads.Trace("B", "show " + location, it == cached.end() ? "none available" : "capped");
    return;
  }
  cached.erase(it);
  ads.Trace("B", "show " + location, "shown");
  ads.ShowFullScreen("B");
}

// [SECTION] Network C

void AdNetworkC::Initialize(const std::string& gameId) {
  AdService& ads = GetAdService();
  ads.StartedC() = true;
  ads.ReadyCAt() = ads.Now() + ads.GetSettings().loadSeconds;
  ads.Trace("C", "initialize " + gameId, "started");
}

bool AdNetworkC::IsReady(const std::string& placement) {
  AdService& ads = GetAdService();
  // Warm-up and cap run side by side and both must be over. With loadSeconds 1 and a cap of 30, a
  // show at 10 is warm again at 11 but ready at 40.
  return ads.StartedC() && ads.GetSettings().fillC && ads.ReadyCAt() >= 0 &&
         ads.Now() >= ads.ReadyCAt() && placement == kDefaultPlacement && !ads.IsCapped("C");
}

void AdNetworkC::Show(const std::string& placement) {
  AdService& ads = GetAdService();
  if (!IsReady(placement)) {
    // One outcome covers every reason IsReady can fail, the cap included; A and B trace "capped"
    // apart.
    ads.Trace("C", "show " + placement, "none available");
    return;
  }
  ads.Trace("C", "show " + placement, "shown");
  ads.ShowFullScreen("C");
  // The next video warms up while this one plays.
  ads.ReadyCAt() = ads.Now() + ads.GetSettings().loadSeconds;
}

}  // namespace hearth
