#include <gtest/gtest.h>

#include "desktop/AdOverlay.h"

namespace hearth::desktop {
namespace {

class FakeAds : public AdOverlaySource {
 public:
  std::vector<ShownBanner> GetShownBanners() const override { return banners; }
  std::optional<ShownFullScreenAd> GetFullScreenAd() const override { return fullScreen; }
  void CloseFullScreenAd() override {
    fullScreen.reset();
    ++closed;
  }
  std::vector<ShownBanner> banners;
  std::optional<ShownFullScreenAd> fullScreen;
  int closed = 0;
};

constexpr glm::vec2 kScreen{1280, 720};

TEST(AdOverlay, AFullScreenAdPausesPlayUntilThePlayerClosesIt) {
  FakeAds ads;
  AdOverlay overlay(&ads);
  EXPECT_FALSE(overlay.IsBlockingPlay());
  EXPECT_FALSE(overlay.PointerDown({640, 360}, kScreen)) << "no ad: the pointer goes to the game";
  EXPECT_FALSE(overlay.BackPressed());

  ads.fullScreen = ShownFullScreenAd{"B", "Level Complete"};
  EXPECT_TRUE(overlay.IsBlockingPlay());
  // A tap on the ad itself is swallowed and closes nothing.
  EXPECT_TRUE(overlay.PointerDown({640, 360}, kScreen));
  EXPECT_EQ(ads.closed, 0);
  // The close button does.
  const UiRect close = GetCloseButtonRect(kScreen, 1.0f);
  EXPECT_TRUE(overlay.PointerDown(close.Centre(), kScreen));
  EXPECT_EQ(ads.closed, 1);
  EXPECT_FALSE(overlay.IsBlockingPlay());

  // The back key closes it as on a phone.
  ads.fullScreen = ShownFullScreenAd{"C", ""};
  EXPECT_TRUE(overlay.BackPressed());
  EXPECT_EQ(ads.closed, 2);
}

TEST(AdOverlay, BannersSitInTheirPlacesAndScaleWithTheWindow) {
  struct Case {
    AdPlace place;
    float scale;
    UiRect expected;
  };
  const Case cases[] = {
      {AdPlace::AdPlace_Top, 1, {{480, 0}, {800, 50}}},
      {AdPlace::AdPlace_Bottom, 1, {{480, 670}, {800, 720}}},
      {AdPlace::AdPlace_TopRight, 1, {{960, 0}, {1280, 50}}},
      {AdPlace::AdPlace_BottomLeft, 1, {{0, 670}, {320, 720}}},
      {AdPlace::AdPlace_Top, 2, {{320, 0}, {960, 100}}},
  };
  for (const Case& c : cases) {
    const UiRect r = PlaceBanner({"A", "bannerView", c.place, {320, 50}}, kScreen, c.scale);
    EXPECT_EQ(r.min, c.expected.min) << static_cast<int>(c.place) << " at " << c.scale;
    EXPECT_EQ(r.max, c.expected.max) << static_cast<int>(c.place) << " at " << c.scale;
  }
  // Never wider than the window.
  const UiRect wide = PlaceBanner({"A", "x", AdPlace::AdPlace_Top, {2000, 90}}, kScreen, 1);
  EXPECT_EQ(wide.min.x, 0);
  EXPECT_EQ(wide.max.x, 1280);
}

TEST(AdOverlay, LinkNoticesShowForAFewSecondsAndOnlyTheLatestFour) {
  AdOverlay overlay(nullptr);
  overlay.AddNotice("market://details?id=a", 0.0);
  overlay.AddNotice("market://details?id=b", 1.0);
  overlay.ExpireNotices(3.9);
  EXPECT_EQ(overlay.GetNotices().size(), 2u);
  overlay.ExpireNotices(4.5);
  ASSERT_EQ(overlay.GetNotices().size(), 1u);
  EXPECT_EQ(overlay.GetNotices().front().first, "market://details?id=b");
  for (int i = 0; i < 6; ++i) overlay.AddNotice("n" + std::to_string(i), 5.0);
  EXPECT_EQ(overlay.GetNotices().size(), 4u);
  EXPECT_EQ(overlay.GetNotices().back().first, "n5");
}

}  // namespace
}  // namespace hearth::desktop
