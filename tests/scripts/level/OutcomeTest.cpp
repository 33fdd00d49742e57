// Ending a level: the success and failure sequences on the gameplay scene,
// and the moments on the way there (an objective reached, a chore done).
#include <gtest/gtest.h>

#include "engine/animation/Face.h"
#include "engine/hub/Engine.h"
#include "engine/render/Particles.h"
#include "engine/services/Handheld.h"
#include "scripts/ads/AdvertisementManager.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/SuccessBanner.h"
#include "scripts/player/PlayerControl.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;

// Holds one engine at a time and rebuilds it in each Play, so a single test can go through several
// levels in turn. A test plays a level, calls an ending on GM(), runs frames for a known time and
// then reads the scene, the settings or the engine's log lines. References taken from the scene
// hold only until the next Play.
class Outcome : public ::testing::Test {
 protected:
  // The gameplay scene at `level`, with its instructions acknowledged so game time runs.
  void Play(int level) {
    // These statics outlive an engine. Left alone, instance would still point at the manager of
    // the engine destroyed below, and the banner would not start from the first.
    AdvertisementManager::instance = nullptr;
    SuccessBanner::BannerNo = 0;
    GameManager::Run = false;
    // Assigning the new engine alone would build it while the old one was still alive, so the old
    // one goes first.
    engine.reset();  // one engine at a time
    engine = std::make_unique<test::TestEngine>(
        test::TestEngineOptions{.content = fs::path(HEARTH_SOURCE_DIR) / "content"});
    (*engine)->CreateObject("AdvertisementManager").AddComponent<AdvertisementManager>();
    (*engine)->GetSettings().SetInt("Level", level);
    // "Level" has to be in the store by now, because the scene start reads it.
    ASSERT_TRUE((*engine)->LoadSceneNow("Gameplay"));
    engine->Frame();
    // Level 0 is left as its scene start leaves it, with no wait and no StartOk.
    if (level != 0) {
      engine->Seconds(12);  // the objective has been typed and OK is shown (time stands still)
      GM().StartOk();
    }
    engine->Frame();
  }
  void TearDown() override {
    engine.reset();
    AdvertisementManager::instance = nullptr;
    SuccessBanner::BannerNo = 0;
  }
  // Looked up on every call, since each Play replaces the scene and the manager in it.
  GameManager& GM() { return *(*engine)->Find("/GameManager")->GetComponent<GameManager>(); }
  // False covers three states: nothing at that path, the object itself off, or a parent off.
  bool Active(const char* path) {
    GameObject* o = (*engine)->Find(path);
    return o && o->IsActiveInHierarchy();
  }
  // Game seconds from now until the time scale drops to 0.
  double SecondsUntilPaused() {
    double start = Time::GetTime();
    // The cap of 1200 frames is 20 s at 60 frames a second, so a sequence that never pauses fails
    // the comparison instead of hanging the test. The stop is seen only at the end of a frame,
    // which is why callers allow one frame of error.
    for (int i = 0; i < 60 * 20 && Time::GetTimeScale() != 0.0f; ++i) engine->Frame();
    return Time::GetTime() - start;
  }
  std::unique_ptr<test::TestEngine> engine;
};

// Each frame with L down calls for its own success sequence and each sequence logs "Where" once,
// so three frames held give three lines.
TEST_F(Outcome, HoldingLStartsOneSuccessSequencePerFrame) {
  Play(3);
  (*engine)->GetInput().SetKey(Key::Key_L, true);
  engine->Frames(3);
  (*engine)->GetInput().SetKey(Key::Key_L, false);
  engine->Seconds(2.5);
  size_t where = 0;
  for (const auto& l : engine->Lines("log"))
    if (l.find("\"message\":\"Where\"") != std::string::npos) ++where;
  EXPECT_EQ(where, 3u);
}

TEST_F(Outcome, AWonOrFailedLevelBuzzesThePhoneUnlessVibrationIsOff) {
  struct Case {
    const char* what;
    // A pointer to a member function lets one table run both endings; it is called through GM()
    // below.
    void (GameManager::*end)();
    int vibration;  // the setting; -1: never set
    int buzzes;
  };
  for (Case c : {Case{"won", &GameManager::LevelComplete, -1, 1},
                 Case{"failed", &GameManager::LevelFail, -1, 1},
                 Case{"won, vibration on", &GameManager::LevelComplete, 1, 1},
                 Case{"won, vibration off", &GameManager::LevelComplete, 0, 0},
                 Case{"failed, vibration off", &GameManager::LevelFail, 0, 0}}) {
    Play(3);
    std::vector<int> buzzes;
    (*engine)->GetHooks().vibrate = [&](int ms) { buzzes.push_back(ms); };
    // With -1 the setting is never written, and a buzz is still expected: vibration is on by
    // default.
    if (c.vibration >= 0) Handheld::SetVibrationOn(c.vibration != 0);
    engine->Seconds(1.0);
    EXPECT_TRUE(buzzes.empty()) << c.what << ": nothing before the level ends";
    (GM().*c.end)();
    // Seven seconds outlast both endings, which stop time after 6.5 s and 6 s, so a second buzz
    // anywhere in the sequence would be counted too.
    engine->Seconds(7.0);
    ASSERT_EQ(buzzes.size(), static_cast<size_t>(c.buzzes)) << c.what;
    for (int ms : buzzes) EXPECT_EQ(ms, Handheld::kBuzzMilliseconds) << c.what;
  }
}

TEST_F(Outcome, TheSuccessViewDependsOnTheLevel) {
  struct Case {
    int level;
    bool mainCamera, successCamera;
  };
  // Level 7 keeps the main camera and level 3 changes to the success camera. In level 12 neither
  // of the two is active.
  for (Case c : {Case{7, true, false}, Case{12, false, false}, Case{3, false, true}}) {
    Play(c.level);
    GM().LevelComplete();
    engine->Frame();
    EXPECT_EQ(Active("/Cameras/MainCamera"), c.mainCamera) << c.level;
    EXPECT_EQ(Active("/Cameras/SuccessFailCam"), c.successCamera) << c.level;
  }
}

TEST_F(Outcome, TheLastLevelShowsItsOwnPanelAndTheOthersTheCompletePanelWithBanners) {
  Play(19);
  GM().LevelComplete();
  // The panel opens 2 s after the win; the extra 0.05 s is three frames of margin. The text on it
  // is still hidden then and appears within the next second.
  engine->Seconds(2.05);
  EXPECT_TRUE(Active("/PopupCanvas/WinEnd"));
  EXPECT_FALSE(Active("/PopupCanvas/WinEnd/WinEndText"));
  engine->Seconds(1.0);
  EXPECT_TRUE(Active("/PopupCanvas/WinEnd/WinEndText"));
  EXPECT_FALSE(Active("/PopupCanvas/Win"));
  EXPECT_FALSE(Active("/PopupCanvas/PromoBanner"));

  Play(5);
  GM().LevelComplete();
  engine->Seconds(2.05);
  EXPECT_TRUE(Active("/PopupCanvas/Win"));
  EXPECT_TRUE(Active("/PopupCanvas/PromoBanner"));
  // The placement and its outcome are matched as one piece of text, so a "show" logged for another
  // banner does not count. The ad is absent at 2.05 s and present at 2.55 s.
  EXPECT_FALSE(engine->HasLine("ad", "test-banner/0000000002\",\"outcome\":\"show\""))
      << "not before 0.5 s";
  engine->Seconds(0.5);
  EXPECT_TRUE(engine->HasLine("ad", "test-banner/0000000002\",\"outcome\":\"show\""));
}

TEST_F(Outcome, TimeStopsSixAndAHalfSecondsAfterSuccessSevenInTheLastLevelAndSixAfterFailure) {
  Play(4);
  GM().LevelComplete();
  // The tolerance is one frame, plus a little for rounding in the summed time.
  EXPECT_NEAR(SecondsUntilPaused(), 6.5, 1.0 / 60 + 1e-6);
  Play(19);
  GM().LevelComplete();
  EXPECT_NEAR(SecondsUntilPaused(), 7.0, 1.0 / 60 + 1e-6);
  Play(4);
  GM().LevelFail();
  EXPECT_NEAR(SecondsUntilPaused(), 6.0, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(Active("/PopupCanvas/Loose"));
}

// The expression of every face drawn under `root` (none: the object draws no face).
std::vector<Expression> FacesUnder(const GameObject& root) {
  std::vector<Expression> out;
  if (const Face* f = root.GetComponent<Face>()) out.push_back(f->GetExpression());
  for (const GameObject* child : root.GetChildren()) {
    std::vector<Expression> more = FacesUnder(*child);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

TEST_F(Outcome, TheMemberSmilesOnTheCompletePanelAndLooksSadOnTheFailedOne) {
  struct Case {
    int level;
    bool win;
    Expression face;
  };
  for (const Case& c : {Case{4, true, Expression::Smile}, Case{3, false, Expression::Sad}}) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    auto* control = (*engine)->FindComponent<PlayerControl>(true);  // the member the controls move
    ASSERT_NE(control, nullptr);
    GameObject* member = control->CurrentPlayer.Get();
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(FacesUnder(*member).empty()) << "neutral, with no Face, while it plays";
    if (c.win)
      GM().LevelComplete();
    else
      GM().LevelFail();
    // 1.9 s and then 2.1 s fall on either side of the panel's opening at 2 s, so the face must
    // change with the panel and not with the ending.
    engine->Seconds(1.9);
    EXPECT_TRUE(FacesUnder(*member).empty()) << "not before the panel shows";
    engine->Seconds(0.2);
    EXPECT_TRUE(Active(c.win ? "/PopupCanvas/Win" : "/PopupCanvas/Loose"));
    const std::vector<Expression> faces = FacesUnder(*member);
    // Exactly one face in the whole tree under the member; a second one would be drawn over the
    // first.
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0], c.face);
  }
}

TEST_F(Outcome, WinningGivesConfettiAndAFanfareAndLosingASoftStingAndASinkingView) {
  struct Case {
    int level;
    bool win;
    const char* panel;
    const char* clip;
  };
  for (const Case& c : {Case{4, true, "/PopupCanvas/Win", "fanfare"},
                        Case{3, false, "/PopupCanvas/Loose", "sting"}}) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    const Transform& camera = (*engine)->Find("/Cameras/MainCamera")->GetTransform();
    // The height before the ending, from which the sinking is measured.
    const float standing = camera.GetPosition().y;
    auto live = [&] { return ParticleBursts::Find()->GetLiveCount((*engine)->GetClock().realTime); };
    auto heard = [&] {
      return engine->HasLine("sound", std::string("\"clip\":\"") + c.clip + "\"");
    };
    if (c.win)
      GM().LevelComplete();
    else
      GM().LevelFail();
    // The panel's moment comes with the panel, 2 s on, not before.
    for (int f = 0; f < 300 && !Active(c.panel); ++f) {
      EXPECT_FALSE(heard());
      EXPECT_EQ(live(), 0);
      engine->Frame();
    }
    ASSERT_TRUE(Active(c.panel));
    EXPECT_TRUE(heard());
    if (c.win) {
      EXPECT_GT(live(), 100) << "confetti down the screen";
      // Panel at 2 s plus 4 s is 6 s, still ahead of the stop at 6.5 s.
      engine->Seconds(4.0);
      EXPECT_EQ(live(), 0) << "and gone before long";
    } else {
      EXPECT_EQ(live(), 0) << "no confetti for a loss";
      // The view has been sinking since the loss and settles 0.9 m down.
      EXPECT_LT(camera.GetPosition().y, standing - 0.3f);
      engine->Seconds(1.5);
      EXPECT_NEAR(camera.GetPosition().y, standing - 0.9f, 0.05f);
    }
  }
}

TEST_F(Outcome, ReachingAChoreChimesAndSparklesAndDoingItTicks) {
  struct Case {
    int level;
    const char* zone;
    double wait;  // the chore's seconds
  };
  for (const Case& c : {Case{3, "/Levels/Level3/TidyUp", 3.0},  // a household task
                        Case{1, "/Levels/Level1/Cook", 3.0}}) {   // a kitchen task
    SCOPED_TRACE(c.zone);
    Play(c.level);
    auto* control = (*engine)->FindComponent<PlayerControl>(true);
    ASSERT_NE(control, nullptr);
    GameObject* member = control->CurrentPlayer.Get();
    ASSERT_NE(member, nullptr);
    GameObject* zone = (*engine)->Find(c.zone);
    ASSERT_NE(zone, nullptr);
    const std::string path = zone->GetPath();
    // The object's path is part of the match, because the chime comes from the zone itself and the
    // tick from its Done child.
    auto heard = [&](const char* clip, const std::string& from) {
      return engine->HasLine("sound", "\"path\":\"" + from + "\",\"clip\":\"" + clip + "\"");
    };
    auto live = [&] { return ParticleBursts::Find()->GetLiveCount((*engine)->GetClock().realTime); };
    engine->Seconds(1);
    EXPECT_FALSE(heard("chime", path));
    EXPECT_EQ(live(), 0);
    // Puts the member straight into the zone, with no walking; the loop below gives the zone up to
    // ten frames to notice.
    member->GetTransform().SetPosition(zone->GetTransform().GetPosition());
    for (int f = 0; f < 10 && !heard("chime", path); ++f) engine->Frame();
    ASSERT_TRUE(heard("chime", path));
    EXPECT_TRUE(engine->HasLine("particles", "\"path\":\"" + path + "\""));
    EXPECT_GT(live(), 0);
    // Counted from the frame of the chime: at 2.9 s a chore of 3 s is not done, and at 3.1 s it
    // is.
    engine->Seconds(c.wait - 0.1);
    EXPECT_FALSE(heard("tick", path + "/Done")) << "not done yet";
    EXPECT_EQ(live(), 0) << "the sparkles are gone";
    engine->Seconds(0.2);
    EXPECT_TRUE(heard("tick", path + "/Done"));
  }
}

TEST_F(Outcome, CatchingTheSecondChildCompletesTheLevelAndAThirdDoesNothing) {
  Play(8);
  GM().CatchKids();
  // Longer than the 2 s a win takes to show its panel, so its absence means the first catch
  // started no sequence.
  engine->Seconds(3);
  EXPECT_FALSE(Active("/PopupCanvas/Win"));
  GM().CatchKids();
  EXPECT_TRUE(engine->HasLine("log", "\"message\":\"2\""));
  GM().CatchKids();
  engine->Seconds(3);
  EXPECT_TRUE(Active("/PopupCanvas/Win"));
  size_t where = 0;
  for (const auto& l : engine->Lines("log"))
    if (l.find("\"message\":\"Where\"") != std::string::npos) ++where;
  // A single "Where" means a single success sequence, although the third catch still raised
  // RunCount to 3.
  EXPECT_EQ(where, 1u);
  EXPECT_EQ(GM().RunCount, 3);
}

TEST_F(Outcome, TheNextLevelAdPlacementFollowsTheLevelsParity) {
  struct Case {
    int level;
    bool add1;
  };
  // Even levels log "add1", and 0 counts as even; for odd levels the test asks only that the line
  // is absent.
  for (Case c : {Case{0, true}, Case{1, false}, Case{6, true}, Case{13, false}}) {
    Play(c.level);
    GM().AdsCode();
    EXPECT_EQ(engine->HasLine("log", "\"message\":\"add1\""), c.add1) << c.level;
  }
}

TEST_F(Outcome, LeavingTheSceneSwapsTheCompleteBannerForTheTopBanner) {
  Play(3);
  GM().HomeSuccess();
  // Counted after HomeSuccess and before the frame, so only the ad lines logged while that frame
  // runs are searched.
  size_t before = engine->Lines("ad").size();
  engine->Frame();
  auto ads = engine->Lines("ad");
  std::vector<std::string> after(ads.begin() + static_cast<long>(before), ads.end());
  auto has = [&](const std::string& text) {
    for (const auto& l : after)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("test-banner/0000000002\",\"outcome\":\"hide\""))
      << "the level-complete banner hides";
  EXPECT_TRUE(has("test-banner/0000000001\",\"outcome\":\"show\"")) << "the top banner shows";
  // Going home from the success panel also moves progress on: level 3 was completed, so 4 is
  // stored.
  EXPECT_EQ((*engine)->GetSettings().GetInt("Level"), 4);
}

TEST_F(Outcome, PauseStopsTimeAndResumeGivesTheControlsBack) {
  Play(3);
  GM().PauseMenu();
  EXPECT_EQ(Time::GetTimeScale(), 0.0f);
  EXPECT_TRUE(Active("/PopupCanvas/Pause"));
  GM().Resume();
  EXPECT_EQ(Time::GetTimeScale(), 1.0f);
  EXPECT_FALSE(Active("/PopupCanvas/Pause"));
  // Resume turns off the canvas as well as the panel, so no other panel under it can be showing.
  EXPECT_FALSE(Active("/PopupCanvas"));
}

}  // namespace
}  // namespace hearth
