/*
 * Tests the layer that draws ads over the desktop game and takes the player's input while one is
 * up. The overlay asks an AdOverlaySource what is showing: here either a fake whose ad a test sets
 * by hand, or the source made from a running engine's ad networks. A full-screen ad blocks play
 * until the source is told to close it, by the close button, the back key or, in an unattended
 * run, a count of frames. Banner placement and the choice of advert are plain functions, tested
 * without an overlay's state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "desktop/AdCreatives.h"
#include "desktop/AdOverlay.h"
#include "engine/services/AdNetworks.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

// The tests put an ad up by setting `fullScreen` and read from `closed` how often the overlay
// asked for it to go.
class FakeAds : public AdOverlaySource {
 public:
  std::vector<BannerOnScreen> GetShownBanners() const override { return banners; }
  std::optional<ShownFullScreenAd> GetFullScreenAd() const override { return fullScreen; }
  void CloseFullScreenAd() override {
    // The ad has to go from the source itself: the overlay reads its blocking state from here, so
    // play would otherwise stay paused after a close.
    fullScreen.reset();
    ++closed;
  }
  std::vector<BannerOnScreen> banners;
  std::optional<ShownFullScreenAd> fullScreen;
  int closed = 0;
};

// The rectangles expected below are worked out for this size; {640, 360} is its centre, well
// inside a full-screen ad.
constexpr glm::vec2 kScreen{1280, 720};

TEST(AdOverlay, AFullScreenAdPausesPlayUntilThePlayerClosesIt) {
  FakeAds ads;
  AdOverlay overlay(&ads);
  EXPECT_FALSE(overlay.IsBlockingPlay());
  // The return value tells who owns the press: false leaves it to the game, true means the overlay
  // has used it.
  EXPECT_FALSE(overlay.PointerDown({640, 360}, kScreen)) << "no ad: the pointer goes to the game";
  EXPECT_FALSE(overlay.BackPressed());

  ads.fullScreen = ShownFullScreenAd{"B", "Level Complete"};
  EXPECT_TRUE(overlay.IsBlockingPlay());
  // A tap on the ad itself is swallowed and closes nothing.
  EXPECT_TRUE(overlay.PointerDown({640, 360}, kScreen));
  EXPECT_EQ(ads.closed, 0);
  // The close button does.
  const UiRect close = GetCloseButtonRect(kScreen, 1.0f);
  // The point comes from the layout's own rectangle, so the test still hits the button if the
  // layout moves it.
  EXPECT_TRUE(overlay.PointerDown(close.Centre(), kScreen));
  EXPECT_EQ(ads.closed, 1);
  EXPECT_FALSE(overlay.IsBlockingPlay());

  // The back key closes it as on a phone.
  ads.fullScreen = ShownFullScreenAd{"C", ""};
  EXPECT_TRUE(overlay.BackPressed());
  EXPECT_EQ(ads.closed, 2);
}

// With nobody at the keyboard the ad closes itself after the frames it was
// given, counted afresh for each ad; with a player there it never does.
TEST(AdOverlay, AnUnattendedRunClosesAFullScreenAdAfterItsFrames) {
  FakeAds ads;
  AdOverlay overlay(&ads);
  overlay.SetClosesItselfAfter(60);
  // Frames without an ad must not count. If these ten did, the ad below would close on its 50th
  // frame and the next loop would fail.
  for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(overlay.CountFrame()) << "no ad shows";
  ads.fullScreen = ShownFullScreenAd{"B", "Level Complete"};
  for (int frame = 1; frame < 60; ++frame) ASSERT_FALSE(overlay.CountFrame()) << frame;
  EXPECT_TRUE(overlay.IsBlockingPlay());
  EXPECT_TRUE(overlay.CountFrame()) << "the 60th frame closes it";
  EXPECT_EQ(ads.closed, 1);
  EXPECT_FALSE(overlay.IsBlockingPlay());

  // The next ad waits its own 60 frames, even when the last one was closed by the player.
  ads.fullScreen = ShownFullScreenAd{"C", ""};
  // Half of this ad's time passes before the player closes it, then one frame runs with no ad.
  // Were the 30 frames carried over, the next ad would close about halfway through its own 60.
  for (int frame = 1; frame <= 30; ++frame) overlay.CountFrame();
  overlay.BackPressed();
  overlay.CountFrame();
  ads.fullScreen = ShownFullScreenAd{"A", ""};
  for (int frame = 1; frame < 60; ++frame) ASSERT_FALSE(overlay.CountFrame()) << frame;
  EXPECT_TRUE(overlay.CountFrame());
  // One close by count, one by the back key and one more by count.
  EXPECT_EQ(ads.closed, 3);

  // A player's run: the ad waits for the player.
  AdOverlay attended(&ads);
  ads.fullScreen = ShownFullScreenAd{"B", ""};
  // SetClosesItselfAfter was not called on this overlay, so ten times the earlier limit must leave
  // the ad standing.
  for (int frame = 0; frame < 600; ++frame) ASSERT_FALSE(attended.CountFrame());
  EXPECT_TRUE(attended.IsBlockingPlay());
}

TEST(AdOverlay, BannersSitInTheirPlacesAndScaleWithTheWindow) {
  struct Case {
    AdPlace place;
    float scale;
    UiRect expected;
  };
  // The 320x50 banner is scaled first and then placed. Centred at scale 1 it starts at (1280 -
  // 320) / 2 = 480 and ends at 800; at scale 2 it is 640x100 and runs from 320 to 960. At the
  // bottom it starts at 720 - 50 = 670.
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
  // Notices need no ad source, so null will do here.
  AdOverlay overlay(nullptr);
  overlay.AddNotice("market://details?id=a", 0.0);
  overlay.AddNotice("market://details?id=b", 1.0);
  // At 3.9 the notices are 3.9 and 2.9 seconds old and both stay. At 4.5 the first is 4.5 old and
  // goes, while the second, at 3.5, remains.
  overlay.ExpireNotices(3.9);
  EXPECT_EQ(overlay.GetNotices().size(), 2u);
  overlay.ExpireNotices(4.5);
  ASSERT_EQ(overlay.GetNotices().size(), 1u);
  EXPECT_EQ(overlay.GetNotices().front().first, "market://details?id=b");
  // With the one left over this makes seven notices. The oldest make room, and the newest stands
  // at the back.
  for (int i = 0; i < 6; ++i) overlay.AddNotice("n" + std::to_string(i), 5.0);
  EXPECT_EQ(overlay.GetNotices().size(), 4u);
  EXPECT_EQ(overlay.GetNotices().back().first, "n5");
}

TEST(AdOverlay, ShowsWhatTheEngineAdNetworksShowAndClosesTheirFullScreenAd) {
  test::TestEngine engine(WithoutSystems());
  std::unique_ptr<AdOverlaySource> source = MakeAdOverlaySource(*engine);
  // Holds a bare pointer to the source, which is declared earlier and so outlives it.
  AdOverlay overlay(source.get());
  // Short enough for both banners to have loaded within the ten frames run below.
  engine->GetAds().GetSettings().loadSeconds = 0.1;
  AdNetworkA::Initialize("app");
  BannerView top("bannerView", AdSize::AdSize_AdaptiveFullWidth, 0, 50,
                 AdBannerPosition::AdBannerPosition_Top);
  BannerView done("LevelManagerBannerView", AdSize::AdSize_Rectangle, 300, 250,
                  AdBannerPosition::AdBannerPosition_Bottom);
  top.LoadAd();
  done.LoadAd();
  engine.Frames(10);
  const std::vector<BannerOnScreen> banners = source->GetShownBanners();
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0].label, "bannerView");
  EXPECT_EQ(banners[0].place, AdPlace::AdPlace_Top);
  // The banner was made with a width of 0; its adaptive size makes PlaceBanner stretch it across
  // the window. Only the height's sign is checked, as the network chooses it.
  EXPECT_EQ(PlaceBanner(banners[0], kScreen, 1).Size().x, 1280) << "full width";
  EXPECT_GT(PlaceBanner(banners[0], kScreen, 1).Size().y, 0);
  EXPECT_EQ(banners[1].place, AdPlace::AdPlace_Bottom);
  EXPECT_EQ(PlaceBanner(banners[1], kScreen, 1).Size(), glm::vec2(300, 250));

  // On the desktop a full-screen ad stays until the player closes it.
  AdNetworkB::Cache(AdNetworkB::kDefault);
  engine.Frame();
  AdNetworkB::Show(AdNetworkB::kDefault);
  // CountFrame is not called here, so this shows that the engine's frames alone do not end the ad.
  engine.Frames(120);
  ASSERT_TRUE(overlay.IsBlockingPlay());
  EXPECT_EQ(source->GetFullScreenAd()->network, "B");
  overlay.PointerDown(GetCloseButtonRect(kScreen, 1).Centre(), kScreen);
  // Asks the engine, not the overlay: the tap has to travel through the source to the ad service
  // itself.
  EXPECT_FALSE(engine->GetAds().GetScreen().fullScreenShowing);
  EXPECT_FALSE(overlay.IsBlockingPlay());
}

// A slot keeps its advert, and the game's slots show every one of the
// adverts between them, each with a title, a line and a call to action.
TEST(AdOverlay, EachSlotKeepsOneOfTheGamesOwnAdvertsAndAllOfThemAreShown) {
  std::set<std::string> seen;
  for (const char* network : {"A", "B", "C"})
    for (const char* slot : {"bannerView", "LevelManagerBannerView", "Default", "Level Complete",
                             "Main Menu", "Restart", "test-banner/0000000001"}) {
      const AdCreative& ad = ChooseAdCreative(network, slot);
      // Compares addresses: the same network and slot must give the very same advert, not merely
      // an equal one.
      EXPECT_EQ(&ad, &ChooseAdCreative(network, slot)) << network << " " << slot;
      EXPECT_FALSE(std::string(ad.title).empty());
      EXPECT_FALSE(std::string(ad.line).empty());
      EXPECT_FALSE(std::string(ad.action).empty());
      seen.insert(ad.title);
    }
  // Titles stand for adverts, so two adverts with one title would leave the count short. The 21
  // pairs of network and slot must reach each advert at least once; adding adverts or renaming
  // slots can break this.
  EXPECT_EQ(static_cast<int>(seen.size()), GetAdCreativeCount());
}

}  // namespace
}  // namespace hearth::desktop
