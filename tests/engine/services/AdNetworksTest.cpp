/*
 * Drives the three ad networks through a test engine and checks what is on the screen, what the
 * calls report and what the "ad" trace records. Load time, fill, show time and caps all come from
 * one settings object on the engine, which each test changes before the calls it steers. The tests
 * move time on by running frames, sixty to the second, so a load or a close can be pinned to one
 * exact frame. For A and B an ad is loaded, shown and thereby used up, and the next show needs a
 * new load.
 */
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/services/AdNetworks.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TestEngine;

TEST(AdNetworks, NetworkAFullScreenAdLoadsShowsAndRaisesItsOpeningEventOnTheNextFrame) {
  TestEngine engine({.systems = false});
  engine->GetAds().GetSettings().loadSeconds = 0.5;
  AdNetworkA::Initialize("app");
  InterstitialAd ad("unit");
  int opened = 0;
  uint64_t openedFrame = 0;
  ad.OnAdOpening([&] {
    ++opened;
    openedFrame = Time::GetFrameCount();
  });
  ad.LoadAd();
  // 0.5 s at 60 frames a second is 30 frames, so 29 frames stop one short and the single frame
  // after them completes the load.
  engine.Frames(29);
  EXPECT_FALSE(ad.IsLoaded()) << "not before the load time";
  engine.Frame();
  EXPECT_TRUE(ad.IsLoaded());
  ad.Show();
  EXPECT_EQ(opened, 0) << "the event never arrives inside the call that showed the ad";
  EXPECT_TRUE(engine->GetAds().GetScreen().fullScreenShowing);
  EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
  engine.Frame();
  EXPECT_EQ(opened, 1);
  // 29 + 1 frames for the load and one more after Show() make 31.
  EXPECT_EQ(openedFrame, 31u);
  EXPECT_TRUE(engine.HasLine(
      "ad", "\"network\":\"A\",\"call\":\"interstitial unit\",\"outcome\":\"shown\""));
}

TEST(AdNetworks, WhatEachNetworkHasDependsOnItsFillSetting) {
  struct Case {
    bool fillA, fillB, fillC;
  };
  // The third case fills B alone, so a network that read another's setting would be caught; all-on
  // and all-off could not show that.
  for (Case c : {Case{true, true, true}, Case{false, false, false}, Case{false, true, false}}) {
    TestEngine engine({.systems = false});
    AdSettings& s = engine->GetAds().GetSettings();
    s.fillA = c.fillA;
    s.fillB = c.fillB;
    s.fillC = c.fillC;
    s.loadSeconds = 0.1;
    AdNetworkA::Initialize("app");
    AdNetworkC::Initialize("game");
    InterstitialAd ad("unit");
    ad.LoadAd();
    BannerView banner("top", AdSize::AdSize_AdaptiveFullWidth, 0, 0,
                      AdBannerPosition::AdBannerPosition_Top);
    banner.LoadAd();
    AdNetworkB::Cache(AdNetworkB::kDefault);
    // Ten frames are about 0.17 s, past the 0.1 s load time, so whatever is still missing was not
    // filled rather than late.
    engine.Frames(10);
    EXPECT_EQ(ad.IsLoaded(), c.fillA);
    EXPECT_EQ(engine->GetAds().GetScreen().banners.size(), c.fillA ? 1u : 0u);
    // C gets no load call here: after Initialize() it is expected to become ready by itself.
    EXPECT_EQ(AdNetworkC::IsReady(), c.fillC);
    EXPECT_EQ(AdNetworkB::HasCached(AdNetworkB::kDefault), c.fillB);
    // Only kDefault was cached, so the home screen place stays empty even where B fills.
    EXPECT_FALSE(AdNetworkB::HasCached(AdNetworkB::kHomeScreen));
    AdNetworkB::Show(AdNetworkB::kHomeScreen);
    EXPECT_TRUE(
        engine.HasLine("ad", "\"call\":\"show Home Screen\",\"outcome\":\"none available\""));
    banner.Hide();
    EXPECT_TRUE(engine->GetAds().GetScreen().banners.empty());
  }
}

TEST(AdNetworks, AShownFullScreenAdClosesByItselfHeadlessOrWaitsForThePlayer) {
  TestEngine engine({.systems = false});
  AdSettings& s = engine->GetAds().GetSettings();
  s.showSeconds = 1.0;
  AdNetworkB::Cache(AdNetworkB::kDefault);
  AdNetworkB::Show(AdNetworkB::kDefault);
  // The ad is shown with no frame run since, so 59 frames fall just short of showSeconds and the
  // 60th closes it.
  engine.Frames(59);
  EXPECT_TRUE(engine->GetAds().GetScreen().fullScreenShowing);
  engine.Frame();
  EXPECT_FALSE(engine->GetAds().GetScreen().fullScreenShowing);
  s.closeByItself = false;
  AdNetworkB::Show(AdNetworkB::kDefault);
  EXPECT_FALSE(engine->GetAds().GetScreen().fullScreenShowing)
      << "the cache was used up by the first show";
  AdNetworkB::Cache(AdNetworkB::kDefault);
  AdNetworkB::Show(AdNetworkB::kDefault);
  // Ten seconds, ten times showSeconds: only CloseFullScreen() ends the ad now.
  engine.Frames(600);
  EXPECT_TRUE(engine->GetAds().GetScreen().fullScreenShowing);
  engine->GetAds().CloseFullScreen();
  EXPECT_FALSE(engine->GetAds().GetScreen().fullScreenShowing);
}

// Each network gives no full-screen ad for its own set time after it showed
// one, then fills again; the others are not held by it.
TEST(AdNetworks, ANetworkGivesNoFullScreenAdForItsCapAfterShowingOne) {
  TestEngine engine({.systems = false});
  AdSettings& settings = engine->GetAds().GetSettings();
  settings.loadSeconds = 0.0;
  settings.noFillSecondsA = 10.0;
  settings.noFillSecondsB = 20.0;
  settings.noFillSecondsC = 30.0;
  AdNetworkA::Initialize("app");
  AdNetworkC::Initialize("game");
  InterstitialAd ad("unit");
  ad.LoadAd();
  AdNetworkB::Cache(AdNetworkB::kDefault);
  engine.Frame();
  ASSERT_TRUE(ad.IsLoaded());
  ASSERT_TRUE(AdNetworkC::IsReady());
  ad.Show();
  engine.Frame();  // closes by itself
  // Asked for during the cap and not asked again: the check at 10.5 s expects this same request to
  // have filled.
  ad.LoadAd();
  engine.Frame();
  EXPECT_FALSE(ad.IsLoaded()) << "A is capped";
  EXPECT_TRUE(AdNetworkC::IsReady()) << "C is not held by A's ad";
  AdNetworkC::Show();
  engine.Frame();
  AdNetworkB::Show(AdNetworkB::kDefault);
  EXPECT_TRUE(engine.HasLine("ad", R"("network":"B","call":"show Default","outcome":"shown")"));
  AdNetworkB::Cache(AdNetworkB::kDefault);
  AdNetworkB::Show(AdNetworkB::kDefault);
  EXPECT_TRUE(engine.HasLine("ad", R"("network":"B","call":"show Default","outcome":"capped")"));
  struct Case {
    double at;  // seconds of real time from the start
    bool a, b, c;
  };
  // The caps run from each show: A's from about 0.02 s, C's from 0.05 s and B's from 0.07 s. They
  // end just after 10, 30 and 20 s, and each check lies on a clear side of those moments.
  for (Case c : {Case{9.5, false, false, false}, Case{10.5, true, false, false},
                 Case{21.0, true, true, false}, Case{31.0, true, true, true}}) {
    while (engine->GetClock().realTime < c.at) engine.Frame();
    SCOPED_TRACE(c.at);
    EXPECT_EQ(ad.IsLoaded(), c.a);
    EXPECT_EQ(!engine->GetAds().IsCapped("B"), c.b);
    EXPECT_EQ(AdNetworkC::IsReady(), c.c);
  }
  // The cached B ad waited out the cap and is there to show.
  AdNetworkB::Show(AdNetworkB::kDefault);
  // Looks at the last line only, since the first B show already left a "shown" line that HasLine()
  // would find.
  EXPECT_EQ(engine.Lines("ad").back().find("\"outcome\":\"shown\"") != std::string::npos, true);
}

}  // namespace
}  // namespace hearth
