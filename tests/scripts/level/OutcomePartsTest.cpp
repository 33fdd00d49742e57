// Saving progress, the success view and the rotating cross-promotion banner.
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "scripts/level/CLProgress.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/Success.h"
#include "scripts/level/SuccessBanner.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TestEngine;

// Every case gets a fresh engine, so settings and log lines from one cannot satisfy the next.
// "Level" becomes completed + 1 in each case, while "SavedLevel" and the log line follow only when
// that beats what was saved: with 9 saved and 5 completed, "Level" is 6, "SavedLevel" stays 9 and
// nothing is logged.
TEST(CLProgress, RaisesSavedLevelOnlyUpwardWithALogLine) {
  struct Case {
    int saved;  // -1: absent
    int completed;
    int savedAfter;
    bool logged;
  };
  for (Case c :
       {Case{5, 5, 6, true}, Case{9, 5, 9, false}, Case{-1, 0, 1, true}, Case{19, 19, 20, true}}) {
    TestEngine engine({.systems = false});
    // -1 leaves the key out of the store altogether, so that case covers the first save ever made,
    // which ends at 1.
    if (c.saved >= 0) engine->GetSettings().SetInt("SavedLevel", c.saved);
    CLProgress* p = engine->CreateObject("GM").AddComponent<CLProgress>();
    p->UpdateLevel("Level", c.completed);
    EXPECT_EQ(engine->GetSettings().GetInt("Level"), c.completed + 1);
    EXPECT_EQ(engine->GetSettings().GetInt("SavedLevel"), c.savedAfter)
        << c.saved << " " << c.completed;
    EXPECT_EQ(engine.HasLine("log", "Proceed to Level " + std::to_string(c.completed + 1)),
              c.logged);
  }
}

TEST(Success, StartsAtTheLevelsOffsetOrItsGivenPlaceAndTurnsTwentyDegreesASecondOfGameTime) {
  struct Case {
    int level;
    glm::vec3 offset;   // where it starts, from the target
    int placedLevel;    // the one level whose start content gives (-1: none)
  };
  const glm::vec3 placed{-2, 1.5f, 1};
  // With a placedLevel of 5, From has six entries and only the last is filled. Level 5 finds its
  // place there; levels 7 and 13 lie past the end and fall back to their usual offsets.
  for (Case c : {Case{2, {0, 2, 8}, -1}, Case{18, {0, 2, 8}, -1}, Case{3, {0, 1, 3}, -1},
                 Case{0, {0, 1, 3}, -1}, Case{5, placed, 5}, Case{7, {0, 1, 3}, 5},
                 Case{13, {0, 2, 8}, 5}}) {
    TestEngine engine({.systems = false});
    GameManager* gm = engine->CreateObject("GM").AddComponent<GameManager>();
    gm->SetEnabled(false);  // only its Level is read here
    gm->Level = c.level;
    GameObject& target = engine->CreateObject("Target");
    target.GetTransform().SetPosition({1, 0, 1});
    GameObject& from = engine->CreateObject("From");
    from.GetTransform().SetPosition(target.GetTransform().GetPosition() + placed);
    GameObject& cam = engine->CreateObject("SuccessCam");
    // The camera stays inactive while its component is added and filled, so Start does not run
    // before GM, Target and From are set.
    cam.SetActive(false);
    Success* s = cam.AddComponent<Success>();
    s->GM = Ref<GameManager>(gm);
    // Twenty entries cover indexes 0 to 19, enough for the highest level in the table, 18.
    s->Target.assign(20, Ref<GameObject>(target));
    if (c.placedLevel >= 0) {
      s->From.resize(static_cast<size_t>(c.placedLevel) + 1);  // the others empty
      s->From.back() = Ref<GameObject>(from);
    }
    cam.SetActive(true);
    engine.Frame();  // Start places it, the first Update turns it by one frame
    glm::vec3 rel = cam.GetTransform().GetPosition() - target.GetTransform().GetPosition();
    EXPECT_NEAR(glm::length(rel), glm::length(c.offset), 1e-3) << c.level;
    EXPECT_NEAR(rel.y, c.offset.y, 1e-3) << c.level;
    // Both angles are taken about the vertical axis, so their difference is the turn alone. One
    // frame of 1/60 s at 20 degrees a second gives a third of a degree; distance and height,
    // checked above, must not change.
    float angle = glm::degrees(std::atan2(rel.x, rel.z) - std::atan2(c.offset.x, c.offset.z));
    EXPECT_NEAR(angle, 20.0f / 60.0f, 1e-2) << c.level;
    engine->SetTimeScale(0.0f);
    glm::vec3 before = cam.GetTransform().GetPosition();
    // Thirty frames would turn the camera 10 degrees if it ran on real time.
    engine.Frames(30);
    EXPECT_NEAR(glm::length(cam.GetTransform().GetPosition() - before), 0.0f, 1e-5)
        << "paused: no turning";
  }
}

TEST(SuccessBanner, EachSceneLoadShowsTheNextBannerAndTheLinkOpensTheOneShown) {
  // The counter is static and outlives scenes and engines, so it is reset here for a known first
  // banner and again at the end for later tests.
  SuccessBanner::BannerNo = 0;
  TestEngine engine({.systems = false});
  std::vector<std::string> shown;
  for (int load = 0; load < 4; ++load) {
    engine->ResetActiveScene("Gameplay");  // a fresh scene, as a scene load gives
    Image* image = engine->CreateObject("Banner").AddComponent<Image>();
    SuccessBanner* b = engine->CreateObject("Promo").AddComponent<SuccessBanner>();
    b->BannerImage = Ref<Image>(image);
    b->BannerSprites = {{"promo_a"}, {"promo_b"}, {"promo_c"}};
    b->Bannerurl = {"com.a", "com.b", "com.c"};
    engine.Frame();
    shown.push_back(image->picture.name);
    // The link is followed on the fourth load, when the list has wrapped round to promo_a. It must
    // open com.a, the one shown, not com.b, the next in line.
    if (load == 3) b->BannerLink();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"promo_a", "promo_b", "promo_c", "promo_a"}));
  EXPECT_TRUE(engine.HasLine("link", "\"url\":\"market://details?id=com.a\""));
  SuccessBanner::BannerNo = 0;
}

TEST(SuccessBanner, ALinkBeforeAnyBannerWasShownIsReportedNotOpened) {
  SuccessBanner::BannerNo = 0;
  TestEngine engine({.systems = false});
  GameObject& o = engine->CreateObject("Promo");
  // An inactive object never gets its Start, so no banner has been chosen and the index is still
  // -1 when the link is followed.
  o.SetActive(false);
  SuccessBanner* b = o.AddComponent<SuccessBanner>();
  b->Bannerurl = {"com.a"};
  b->BannerLink();
  EXPECT_TRUE(engine.Lines("link").empty());
  EXPECT_TRUE(engine.HasLine("content_error", "SuccessBanner.Bannerurl has no entry -1"));
}

}  // namespace
}  // namespace hearth
