// The ad manager over the simulated networks: start-up, the order in which
// each placement tries the networks, network A's opening event, the single
// instance across scene loads and the rate-us link.
#include <gtest/gtest.h>

#include "engine/services/AdNetworks.h"
#include "scripts/ads/AdUnits.h"
#include "scripts/ads/AdvertisementManager.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Calls a placement and destroys the manager in the same frame, as a scene
// load right after a placement would.
class PlaceAndLeave : public Component {
 public:
  // Set by the test once the manager is ready; until then Update does nothing.
  bool armed = false;
  void Update() override {
    if (!armed) return;
    // Cleared first so the placement runs once, even though the probe goes on updating.
    armed = false;
    AdvertisementManager* m = AdvertisementManager::instance.Get();
    m->MainStart();
    Destroy(m->GetGameObject());
  }
};

// Which of the simulated networks A, B and C have an ad to give. Rows fill it by position, so
// {false, true, true} means only A has none.
struct Fill {
  bool a, b, c;
};

// The manager is reached through a static instance that doesn't belong to any one engine, so the
// fixture clears it around each test. Manager builds a ready manager, and Since cuts the ad trace
// down to what happened after a chosen moment.
class Ads : public ::testing::Test {
 protected:
  // Also called by hand for each row of the placement test, so it has to bear being repeated. With
  // the instance empty, the next manager counts as the first; otherwise it could take itself for a
  // later copy and destroy itself.
  void SetUp() override {
    AdvertisementManager::instance = nullptr;
    Registry::Get().Register<PlaceAndLeave>("TestPlaceAndLeave");
  }
  void TearDown() override { AdvertisementManager::instance = nullptr; }

  // A manager in a scene of its own, with its ads loaded and network C warmed up.
  AdvertisementManager& Manager(test::TestEngine& engine, Fill fill) {
    // The settings go in before the manager exists, because its start-up already asks the networks
    // for ads.
    AdSettings& s = engine->GetAds().GetSettings();
    s.fillA = fill.a;
    s.fillB = fill.b;
    s.fillC = fill.c;
    s.loadSeconds = 0.5;
    engine->ResetActiveScene("Menu");
    auto* m = engine->CreateObject("AdvertisementManager").AddComponent<AdvertisementManager>();
    // One second is twice the load time set above, so whatever can load has loaded when the caller
    // gets the manager.
    engine.Seconds(1);
    return *m;
  }
  static std::vector<std::string> Since(test::TestEngine& engine, size_t from) {
    // The start is capped at the line count, so a position past the end gives an empty list
    // instead of an invalid iterator. With 9 lines and a start of 8, the result is the last line
    // alone.
    auto lines = engine.Lines("ad");
    return {lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end()};
  }
};

TEST_F(Ads, StartsTheNetworksAndLoadsTwoBannersAndAFullScreenAd) {
  test::TestEngine engine({.systems = false});
  engine->ResetActiveScene("Menu");
  engine->CreateObject("AdvertisementManager").AddComponent<AdvertisementManager>();
  engine.Frame();
  // Fragments of the trace lines in the order the calls must come: C starts before A, and the
  // level-complete banner is hidden straight after its load is requested, so it never shows by
  // itself.
  const std::string expected[] = {
      "\"network\":\"C\",\"call\":\"initialize " + AdUnits::NETWORK_C_GAME_ID,
      "\"network\":\"A\",\"call\":\"initialize " + AdUnits::NETWORK_A_APP_ID,
      "\"call\":\"banner " + AdUnits::NETWORK_A_BANNER + "\",\"outcome\":\"load\"",
      "\"call\":\"interstitial " + AdUnits::NETWORK_A_INTERSITIAL + "\",\"outcome\":\"load\"",
      "\"call\":\"banner " + AdUnits::LEVELMANAGER_BANNER + "\",\"outcome\":\"load\"",
      "\"call\":\"banner " + AdUnits::LEVELMANAGER_BANNER + "\",\"outcome\":\"hide\"",
      "\"network\":\"B\",\"call\":\"cache Default\"",
      "\"network\":\"B\",\"call\":\"cache Home Screen\"",
  };
  auto lines = engine.Lines("ad");
  // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
  // This test sets no load time, so the wait has to outlast the default one.
  engine.Seconds(1.5);
  // Loaded: the menu banner shows at the top, the level-complete one stays hidden.
  AdScreen screen = engine->GetAds().GetScreen();
  ASSERT_EQ(screen.banners.size(), 1u);
  EXPECT_EQ(screen.banners[0].unit, AdUnits::NETWORK_A_BANNER);
  EXPECT_EQ(screen.banners[0].position, AdBannerPosition::AdBannerPosition_Top);
  AdvertisementManager& m = *AdvertisementManager::instance.Get();
  EXPECT_TRUE(m.IsInterstitialLoaded());
  m.LevelManagerBannerView->Show();
  // The screen is fetched again because the earlier result was taken before Show. The newly shown
  // banner comes after the menu banner, at index 1.
  screen = engine->GetAds().GetScreen();
  ASSERT_EQ(screen.banners.size(), 2u);
  EXPECT_EQ(screen.banners[1].width, 280);
  EXPECT_EQ(screen.banners[1].height, 250);
  EXPECT_EQ(screen.banners[1].position, AdBannerPosition::AdBannerPosition_BottomLeft);
}

// What a placement shows when the networks have (or lack) ads; "" is no
// attempt to show at all.
TEST_F(Ads, EachPlacementTriesTheNetworksInItsOrder) {
  using Placement = void (AdvertisementManager::*)();
  // The placement is a pointer to a member function, so one loop can run every row against a fresh
  // manager.
  struct Case {
    const char* name;
    Placement placement;
    Fill fill;
    std::string shows;  // the one show call the placement makes, as traced
  };
  const std::string kA = "\"network\":\"A\",\"call\":\"interstitial " +
                         AdUnits::NETWORK_A_INTERSITIAL + "\",\"outcome\":\"shown\"";
  const std::string kC = "\"network\":\"C\",\"call\":\"show video\",\"outcome\":\"shown\"";
  const std::string kBDefault = "\"network\":\"B\",\"call\":\"show Default\",\"outcome\":\"shown\"";
  const std::string kBHome =
      "\"network\":\"B\",\"call\":\"show Home Screen\",\"outcome\":\"shown\"";
  // B is asked and has nothing, which still leaves a trace line. That differs from an empty
  // expectation, where no network is asked to show anything.
  const std::string kBNone =
      "\"network\":\"B\",\"call\":\"show Default\",\"outcome\":\"none available\"";
  // Rows for one placement take networks away to reveal its next choice. MainStart uses A or
  // nothing; MainExit goes from A to B's Default; MainMenu from C to B's Default; Restart and
  // StartInstuctions from A to B's Home Screen. Combination1 tries A, C, B and Combination2 tries
  // C, A, B, both ending on B's Default.
  const Case cases[] = {
      {"MainStart, A loaded", &AdvertisementManager::MainStart, {true, true, true}, kA},
      {"MainStart, no A", &AdvertisementManager::MainStart, {false, true, true}, ""},
      {"MainExit, A loaded", &AdvertisementManager::MainExit, {true, true, true}, kA},
      {"MainExit, no A", &AdvertisementManager::MainExit, {false, true, true}, kBDefault},
      {"MainMenu, C ready", &AdvertisementManager::MainMenu, {true, true, true}, kC},
      {"MainMenu, no C", &AdvertisementManager::MainMenu, {true, true, false}, kBDefault},
      {"Restart, A loaded", &AdvertisementManager::Restart, {true, true, true}, kA},
      {"Restart, no A", &AdvertisementManager::Restart, {false, true, true}, kBHome},
      {"StartInstuctions, A loaded",
       &AdvertisementManager::StartInstuctions,
       {true, true, true},
       kA},
      {"StartInstuctions, no A",
       &AdvertisementManager::StartInstuctions,
       {false, true, true},
       kBHome},
      {"Combination1, all", &AdvertisementManager::Combination1, {true, true, true}, kA},
      {"Combination1, no A", &AdvertisementManager::Combination1, {false, true, true}, kC},
      {"Combination1, B only",
       &AdvertisementManager::Combination1,
       {false, true, false},
       kBDefault},
      {"Combination1, nothing", &AdvertisementManager::Combination1, {false, false, false}, kBNone},
      {"Combination2, all", &AdvertisementManager::Combination2, {true, true, true}, kC},
      {"Combination2, no C", &AdvertisementManager::Combination2, {true, true, false}, kA},
      {"Combination2, B only",
       &AdvertisementManager::Combination2,
       {false, true, false},
       kBDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest runs SetUp once for the whole test, but each row needs an empty instance before its
    // own engine and manager are made.
    SetUp();
    test::TestEngine engine({.systems = false});
    AdvertisementManager& m = Manager(engine, c.fill);
    // Read before the placement runs, to tell below whether A's ad was used up.
    bool aLoaded = m.IsInterstitialLoaded();
    size_t before = engine.Lines("ad").size();
    (m.*c.placement)();
    std::vector<std::string> calls = Since(engine, before);
    if (c.shows.empty()) {
      // The message is evaluated only when the check fails, so front() isn't called on an empty
      // list.
      EXPECT_TRUE(calls.empty()) << calls.front();
    } else {
      ASSERT_EQ(calls.size(), 1u) << "one show call; the checks before it are silent";
      EXPECT_NE(calls[0].find(c.shows), std::string::npos) << calls[0];
    }
    // A placement that shows another network's ad, or none, must not spend A's. For Combination2
    // with all three filled, C shows and A is loaded both before and after.
    if (c.shows != kA) {
      EXPECT_EQ(m.IsInterstitialLoaded(), aLoaded) << "A's ad is kept";
    }
    // The engine is new for each row, so this line can only come from this row's placement.
    // Combination1 logs it whichever network ends up showing.
    bool logged = engine.HasLine("log", "\"message\":\"add1\"");
    EXPECT_EQ(logged, c.placement == &AdvertisementManager::Combination1);
  }
}

TEST_F(Ads, TheOpeningEventLoadsTheNextFullScreenAdWhileThisOneShows) {
  test::TestEngine engine({.systems = false});
  AdvertisementManager& m = Manager(engine, {true, true, true});
  m.MainStart();
  EXPECT_FALSE(engine.HasLine("log", "HandleAdOpened")) << "the event comes between frames";
  // Counted after the ad is shown, so the calls gathered below are only those made in answer to
  // the opening event.
  size_t before = engine.Lines("ad").size();
  engine.Frame();
  EXPECT_TRUE(engine.HasLine("log", "\"message\":\"HandleAdOpened event received\""));
  std::vector<std::string> calls = Since(engine, before);
  // Searches all the new calls, because the frame may trace several and their order isn't what is
  // checked here.
  auto has = [&](const std::string& text) {
    for (const auto& l : calls)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("\"outcome\":\"destroy\""));
  EXPECT_TRUE(
      has("\"call\":\"interstitial " + AdUnits::NETWORK_A_INTERSITIAL + "\",\"outcome\":\"load\""));
  // The replacement has been requested but needs 0.5 s to load; the 0.6 s wait below covers that.
  EXPECT_FALSE(m.IsInterstitialLoaded());
  engine.Seconds(0.6);
  EXPECT_TRUE(m.IsInterstitialLoaded());
  m.Restart();
  engine.Frame();
  // The whole log is counted: one line from MainStart's ad and one from Restart's. A handler left
  // attached to the replaced ad, or added twice to the new one, would raise the count.
  EXPECT_EQ(engine.Lines("log").size(), 2u) << "one event for each ad opened";
}

TEST_F(Ads, AnEventForAManagerThatIsGoneIsDropped) {
  test::TestEngine engine({.systems = false});
  Manager(engine, {true, true, true});
  // The probe sits on its own object, so it survives the manager it destroys.
  auto* probe = engine->CreateObject("Probe").AddComponent<PlaceAndLeave>();
  probe->armed = true;
  engine.Frame();  // shows network A's ad, then the manager is removed
  EXPECT_FALSE(AdvertisementManager::instance);
  // Extra frames give a late event time to arrive, so the missing log line means it was dropped
  // and not merely delayed.
  engine.Frames(3);
  EXPECT_FALSE(engine.HasLine("log", "HandleAdOpened"));
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

TEST_F(Ads, ALaterManagerDestroysItselfAndTheFirstLivesOn) {
  test::TestEngine engine({.systems = false});
  // The reference stays usable after the scene change below because the manager's object lives in
  // the persistent scene.
  AdvertisementManager& first = Manager(engine, {true, true, true});
  engine->ResetActiveScene("LevelSelector");
  GameObject& copy = engine->CreateObject("AdvertisementManager");
  copy.AddComponent<AdvertisementManager>();
  // Taken after the first manager's start-up, so any further ad line would come from the copy.
  size_t before = engine.Lines("ad").size();
  // The copy removes itself during this frame, so its reference isn't used afterwards.
  engine.Frame();
  EXPECT_EQ(AdvertisementManager::instance.Get(), &first);
  EXPECT_EQ(engine->Find("/AdvertisementManager"), &first.GetGameObject())
      << "only the first is left, kept across the load";
  EXPECT_EQ(first.GetGameObject().GetScene(), &engine->GetPersistentScene());
  EXPECT_EQ(Since(engine, before).size(), 0u) << "the copy starts no network";
  EXPECT_TRUE(first.IsInterstitialLoaded());
}

TEST_F(Ads, RateUsOpensTheGamesStorePage) {
  test::TestEngine engine({.systems = false});
  AdvertisementManager& m = Manager(engine, {true, true, true});
  m.RateUs();
  auto links = engine.Lines("link");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_NE(links[0].find("\"url\":\"market://details?id=com.hearth.familylife\""),
            std::string::npos)
      << links[0];
  // The link check spells the id out, so changing only the constant or only the link fails the
  // test.
  EXPECT_EQ(AdUnits::BUNDLE_ID, "com.hearth.familylife");
}

}  // namespace
}  // namespace hearth
