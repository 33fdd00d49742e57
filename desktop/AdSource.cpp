// The engine's simulated ad networks as the overlay sees them.
#include "desktop/AdOverlay.h"
#include "engine/hub/Engine.h"
#include "engine/services/AdNetworks.h"

namespace hearth::desktop {

namespace {

// Keeps no ad state of its own: each query asks the service for its screen again, so a banner that
// goes away is missing from the next answer. It holds only a reference, so the AdService must
// outlive this object.
class EngineAds : public AdOverlaySource {
 public:
  explicit EngineAds(AdService& service) : service_(service) {}

  std::vector<BannerOnScreen> GetShownBanners() const override {
    std::vector<BannerOnScreen> out;
    for (const hearth::ShownBanner& b : service_.GetScreen().banners) {
      BannerOnScreen shown;
      shown.network = "A";  // the banner network
      shown.label = b.unit;
      shown.place = PlaceOf(b.position);
      // Width 0 is a full-width banner; PlaceBanner keeps it inside the window.
      shown.size = {b.width > 0 ? static_cast<float>(b.width) : 1e5f, static_cast<float>(b.height)};
      out.push_back(std::move(shown));
    }
    return out;
  }

  std::optional<ShownFullScreenAd> GetFullScreenAd() const override {
    // One snapshot serves both the showing flag and the network name, so the two agree.
    const AdScreen screen = service_.GetScreen();
    if (!screen.fullScreenShowing) return std::nullopt;
    return ShownFullScreenAd{screen.fullScreenNetwork, ""};
  }

  void CloseFullScreenAd() override { service_.CloseFullScreen(); }

 private:
  // Only the two bottom positions are mapped one by one; Top leaves the switch, and so does a
  // value without a case, which puts the banner at the top.
  static AdPlace PlaceOf(AdBannerPosition position) {
    switch (position) {
      case AdBannerPosition::AdBannerPosition_Bottom:
        return AdPlace::AdPlace_Bottom;
      case AdBannerPosition::AdBannerPosition_BottomLeft:
        return AdPlace::AdPlace_BottomLeft;
      case AdBannerPosition::AdBannerPosition_Top:
        break;
    }
    return AdPlace::AdPlace_Top;
  }
  AdService& service_;
};

}  // namespace

std::unique_ptr<AdOverlaySource> MakeAdOverlaySource(Engine& engine) {
  // This changes the engine's own ad settings, and nothing here sets it back when the source is
  // destroyed.
  engine.GetAds().GetSettings().closeByItself = false;
  return std::make_unique<EngineAds>(engine.GetAds());
}

}  // namespace hearth::desktop
