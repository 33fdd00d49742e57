// Level selection, the loading screen, the loading cover and the mode chooser.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/ui/Widgets.h"
#include "scripts/ads/AdvertisementManager.h"
#include "scripts/frontend/CLManager.h"
#include "scripts/frontend/LoadingCanvas.h"
#include "scripts/frontend/LoadingScript.h"
#include "scripts/frontend/MainMenu.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestEngine;

// Opens the level selection scene with a chosen saved progress and reaches its widgets by path.
// The helpers look the objects up again on each call, so they stay right after a test has loaded
// the scene afresh.
class LevelSelection : public ::testing::Test {
 protected:
  // A negative savedLevel leaves the key unwritten, which is how a first start looks. The frame
  // after the load lets the scene's scripts run before a test reads the buttons.
  void Open(int savedLevel) {
    if (savedLevel >= 0) engine->GetSettings().SetInt("SavedLevel", savedLevel);
    ASSERT_TRUE(engine->LoadSceneNow("LevelSelector"));
    engine.Frame();
  }
  Button& LevelButton(int i) {
    return *engine->Find("/Canvas/Levels/Level" + std::to_string(i))->GetComponent<Button>();
  }
  CLManager& Manager() { return *engine->Find("/LevelSelector")->GetComponent<CLManager>(); }
  GameObject& Preview() { return *engine->Find("/Canvas/Preview"); }
  std::string Description() {
    return engine->Find("/Canvas/Preview/Description")->GetComponent<Text>()->GetText();
  }

  // Must be declared before the engine: members are built in this order, and the engine's options
  // call data.Path(). They are destroyed in reverse, so the engine goes first.
  TempDir data;
  TestEngine engine{{.content = fs::path(HEARTH_SOURCE_DIR) / "content", .dataDir = data.Path()}};
};

TEST_F(LevelSelection, LevelsUpToTheSavedProgressAreOpenAndTheRestLocked) {
  struct Case {
    int saved;  // -1: never written
    int lastOpen;
  };
  // The case with no saved key has to come first, because the cases share one engine and its
  // settings: once 5 is written, the key stays. A saved 5 opens levels 0 to 5, and 19 opens all
  // twenty.
  for (Case c : {Case{-1, 0}, Case{5, 5}, Case{19, 19}}) {
    Open(c.saved);
    for (int i = 0; i < 20; ++i) {
      GameObject& button = *engine->Find("/Canvas/Levels/Level" + std::to_string(i));
      bool open = i <= c.lastOpen;
      EXPECT_EQ(LevelButton(i).interactable, open) << "saved " << c.saved << " level " << i;
      // Compares two truths, so it fails both when a locked level lacks the lock picture and when
      // an open one still shows it.
      EXPECT_EQ(button.GetComponent<Image>()->picture.name == "lock", !open) << i;
    }
  }
}

TEST_F(LevelSelection, ALockedLevelIsRefusedWithALogLine) {
  Open(2);
  // The direct call goes past the button, so the refusal here comes from the manager itself. The
  // queued click further down tests the other barrier, the button that does not take the click.
  Manager().LevelSelect(3);
  EXPECT_TRUE(engine.HasLine("log", "Level is Locked"));
  EXPECT_FALSE(engine->GetSettings().HasKey("Level"));
  EXPECT_FALSE(Preview().IsActiveSelf());
  engine->GetInput().QueueClick("/Canvas/Levels/Level3");
  engine.Frame();
  EXPECT_TRUE(engine.HasLine("click", "\"path\":\"/Canvas/Levels/Level3\",\"delivered\":false"));
}

TEST_F(LevelSelection, TheFirstSelectionShowsThePreviewAndLaterOnesSwapItHalfASecondLater) {
  Open(12);
  Manager().LevelSelect(2);
  EXPECT_TRUE(Preview().IsActiveSelf());
  EXPECT_EQ(engine->GetSettings().GetInt("Level"), 2);
  EXPECT_EQ(Preview().GetComponent<Image>()->picture.name, "level2");
  std::string first = Description();
  Manager().LevelSelect(5);
  EXPECT_EQ(engine->GetSettings().GetInt("Level"), 5) << "written at once";
  // The setting changes at once, but the picture waits for the preview to play LevelOff, so the
  // two disagree for a while.
  EXPECT_EQ(Preview().GetComponent<Animator>()->GetCurrentStateName(), "LevelOff");
  // At 60 frames a second, 29 frames are about 0.48 s, just short of the swap, and the two more
  // below make about 0.52 s, just past it.
  engine.Frames(29);
  EXPECT_EQ(Preview().GetComponent<Image>()->picture.name, "level2")
      << "the old picture during LevelOff";
  EXPECT_EQ(Description(), first);
  engine.Frames(2);
  EXPECT_EQ(Preview().GetComponent<Image>()->picture.name, "level5");
  EXPECT_NE(Description(), first);
}

// Level 8 is the last that leaves the unlock keys alone and 9 the first that writes them, so the
// pair pins the boundary from both sides.
TEST_F(LevelSelection, SelectingAboveEightSetsTheUnlockKeys) {
  Open(19);
  Manager().LevelSelect(8);
  EXPECT_FALSE(engine->GetSettings().HasKey("Unlocked"));
  Manager().LevelSelect(9);
  EXPECT_EQ(engine->GetSettings().GetInt("Level"), 9);
  EXPECT_EQ(engine->GetSettings().GetInt("Unlocked"), 1);
  EXPECT_EQ(engine->GetSettings().GetInt("Unlocked1"), 1);
}

TEST_F(LevelSelection, StartBeforeAnySelectionStartsLevelZeroThroughTheLoadingScreen) {
  Open(-1);
  // The argument does not pick the level: 7 is passed, yet with nothing selected the stored level
  // is 0.
  Manager().GoStartLevel(7);
  EXPECT_EQ(engine->GetSettings().GetInt("Level"), 0);
  engine.Frame();
  EXPECT_EQ(engine->GetActiveScene().GetName(), "Loading");
}

TEST_F(LevelSelection, EscapeGoesToModeSelectionAndResetClearsEverything) {
  Open(4);
  // A key that has nothing to do with level progress, set so that the empty store below shows that
  // the reset wipes every entry.
  engine->GetSettings().SetInt("C_Num", 2);
  Manager().reset();
  engine.Frame();
  EXPECT_TRUE(engine->GetSettings().GetEntries().empty()) << "the control scheme goes too";
  EXPECT_EQ(engine->GetActiveScene().GetName(), "LevelSlector");
  engine.Frame();
  engine->GetInput().SetKey(Key::Key_Escape, true);
  engine.Frame();
  EXPECT_EQ(engine->GetActiveScene().GetName(), "ModeSelection");
}

TEST_F(LevelSelection, AButtonOutsideTheDescriptionsIsReportedNotACrash) {
  Open(19);
  // Leaves entries 0 to 2, so level 7 is open by its saved progress but has no entry to show. The
  // choice is still stored, as the last check shows.
  Manager().Instructions.resize(3);
  Manager().LevelSelect(7);
  EXPECT_TRUE(engine.HasLine("content_error", "no picture or description for level 7"));
  EXPECT_EQ(engine->GetSettings().GetInt("Level"), 7);
}

// Puts a hand-driven load behind the loading screen: the engine receives the same AsyncLoad object
// the test holds, so a test sets progress and isDone and sees the effect in the next frame.
class LoadingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source must be in place before the scene is loaded, since the loading screen asks for
    // its load once it runs. Whatever scene name is asked for, it gets this one load.
    engine->SetAsyncLoadSource([this](std::string_view) { return load; });
    ASSERT_TRUE(engine->LoadSceneNow("Loading"));
  }
  Image& Bar() { return *engine->Find("/Canvas/Screen/Bar/Fill")->GetComponent<Image>(); }
  std::shared_ptr<AsyncLoad> load = std::make_shared<AsyncLoad>();
  TestEngine engine{{.content = fs::path(HEARTH_SOURCE_DIR) / "content"}};
};

TEST_F(LoadingScreen, TheBarShowsProgressAndFullFromPointNine) {
  struct Case {
    float progress, shown;
  };
  // Progress is shown as it is up to 0.89, and 0.9 already fills the bar. isDone stays unset
  // throughout, so a full bar alone does not end the screen.
  for (Case c : {Case{0.3f, 0.3f}, Case{0.89f, 0.89f}, Case{0.9f, 1.0f}}) {
    load->progress = c.progress;
    engine.Frame();
    EXPECT_FLOAT_EQ(Bar().GetFillAmount(), c.shown) << c.progress;
  }
  load->isDone = true;
  engine.Frame();
  EXPECT_TRUE(engine.HasLine("log", "loading is complete"));
  EXPECT_EQ(engine->Find("/Canvas/Screen"), nullptr);
}

TEST(LoadingScreenStart, ALoadDoneAtTheFirstCheckNeverTouchesTheBarAndTimeScaleIsOne) {
  TestEngine engine({.content = fs::path(HEARTH_SOURCE_DIR) / "content"});
  auto done = std::make_shared<AsyncLoad>();
  done->isDone = true;
  engine->SetAsyncLoadSource([done](std::string_view) { return done; });
  // Starts from a stopped clock, so that the time scale of 1 seen after the frame must have been
  // set by the loading scene.
  engine->SetTimeScale(0.0f);
  ASSERT_TRUE(engine->LoadSceneNow("Loading"));
  // Held as a Ref and not a plain pointer because the image is destroyed during the test: the Ref
  // then tests false, where a plain pointer would dangle.
  Ref<Image> bar(engine->Find("/Canvas/Screen/Bar/Fill")->GetComponent<Image>());
  bar->SetFillAmount(0.42f);
  engine.Frame();
  EXPECT_EQ(Time::GetTimeScale(), 1.0f);
  EXPECT_TRUE(engine.HasLine("log", "loading is complete"));
  engine.Frame();
  EXPECT_FALSE(bar) << "destroyed with the screen's content";
  EXPECT_EQ(engine.Lines("ui_text").size(), 0u);
}

TEST(LoadingScreenStart, TheRealLoadReachesTheGameplaySceneByName) {
  TestEngine engine({.content = fs::path(HEARTH_SOURCE_DIR) / "content"});
  ASSERT_TRUE(engine->LoadSceneNow("Loading"));
  engine.Frames(4);
  EXPECT_TRUE(engine.HasLine("scene_request", "\"name\":\"Gameplay\",\"async\":true"));
}

// The real load: the screen shows its bar for its minimum time, its script
// sees the load done (logs it, clears its content) and only then does the
// gameplay scene replace it.
TEST(LoadingScreenStart, TheScriptSeesTheLoadDoneBeforeTheGameplaySceneReplacesIt) {
  TempDir data;
  TestEngine engine({.content = fs::path(HEARTH_SOURCE_DIR) / "content", .dataDir = data.Path()});
  ASSERT_TRUE(engine->LoadSceneNow("Loading"));
  // Copied out now because the script goes away with the Loading scene, and the value is needed
  // after the swap.
  const float minimum = engine->FindComponent<LoadingScript>()->minimumSeconds;
  EXPECT_GE(minimum, 1.0f) << "long enough to be seen";
  // The limit of 600 frames, ten seconds at 60 a second, turns a load that never finishes into a
  // failed check below instead of an endless loop.
  for (int i = 0; i < 600 && engine->GetActiveScene().GetName() != "Gameplay"; ++i) engine.Frame();
  ASSERT_EQ(engine->GetActiveScene().GetName(), "Gameplay");
  const auto& lines = engine->GetTrace().GetLines();
  // Gives the index of the first trace line holding the text, or the line count when there is
  // none. A missing line therefore sorts last and breaks the order checks: without the destroy
  // line, cleared would equal lines.size() and could not be below swapped.
  auto first = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
  };
  const size_t complete = first("\"message\":\"loading is complete\"");
  const size_t cleared = first("\"type\":\"destroy\",\"path\":\"/Canvas/Screen\"");
  const size_t swapped = first("\"type\":\"scene\",\"name\":\"Gameplay\"");
  ASSERT_LT(swapped, lines.size());
  EXPECT_LT(complete, cleared);
  EXPECT_LT(cleared, swapped);
  const std::string& scene = lines[swapped];
  // The 7 is the length of "real": with its quotes and colon, so the number starts right there,
  // and stod stops at the first character that does not belong to it.
  const double real = std::stod(scene.substr(scene.find("\"real\":") + 7));
  EXPECT_GE(real, minimum) << "the bar was on screen for its minimum time";
}

// At 0.12 a second the bar is full after 1 / 0.12, about 8.33 s. After the first frame and 8.3 s
// it stands near 0.998, so the cover is still up; another 0.1 s adds 0.012 and takes it past 1.
TEST(LoadingCover, FillsAtPointTwelveASecondThenGivesWayToTheMainCanvas) {
  TestEngine engine({.systems = false});
  GameObject& cover = engine->CreateObject("Cover");
  GameObject& main = engine->CreateObject("Main");
  Image* bar = engine->CreateObject("Bar", &cover).AddComponent<Image>();
  LoadingCanvas* lc = engine->CreateObject("Loader").AddComponent<LoadingCanvas>();
  lc->ThisCanvas = Ref<GameObject>(cover);
  lc->MainCanvas = Ref<GameObject>(main);
  lc->FillImage = Ref<Image>(bar);
  engine.Frame();
  EXPECT_FALSE(main.IsActiveSelf());
  EXPECT_NEAR(bar->GetFillAmount(), 0.12f / 60.0f, 1e-6);
  engine.Seconds(8.3);
  EXPECT_TRUE(cover.IsActiveSelf());
  engine.Seconds(0.1);
  EXPECT_FALSE(cover.IsActiveSelf());
  EXPECT_TRUE(main.IsActiveSelf());
  EXPECT_LT(bar->GetFillAmount(), 0.01f) << "the bar starts again";
}

// Opens the main menu with its own data directory. AdvertisementManager::instance is static and
// outlives each test's engine, so it is cleared before the scene loads and again afterwards, or
// the next test would meet a pointer left by this one.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    AdvertisementManager::instance = nullptr;
    ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
    engine.Frame();
  }
  void TearDown() override { AdvertisementManager::instance = nullptr; }
  MainMenu& Script() { return *engine->Find("/MainMenu")->GetComponent<MainMenu>(); }
  // Counts openings from the trace and not from the panel's present state, because a panel opened
  // again on every frame would look the same as one opened once.
  size_t ExitOpenings() {
    size_t n = 0;
    for (const auto& l : engine.Lines("activate"))
      if (l.find("\"path\":\"/ExitCanvas\"") != std::string::npos) ++n;
    return n;
  }
  test::TempDir data;
  TestEngine engine{{.content = fs::path(HEARTH_SOURCE_DIR) / "content", .dataDir = data.Path()}};
};

TEST_F(Menu, HoldingTheBackKeyOpensTheExitPanelOnceAndNoExitLetsItOpenAgain) {
  engine->GetInput().SetKey(Key::Key_Escape, true);
  engine.Frames(10);
  EXPECT_EQ(ExitOpenings(), 1u);
  EXPECT_FALSE(engine->Find("/MainCanvas")->GetComponent<CanvasGroup>()->IsInteractable());
  // The key has to be let go before it is pressed again: the second opening must come from a new
  // press after No, not from the first one still held.
  engine->GetInput().SetKey(Key::Key_Escape, false);
  engine->GetInput().QueueClick("/ExitCanvas/Panel/No");
  engine.Frame();
  EXPECT_TRUE(engine->Find("/MainCanvas")->GetComponent<CanvasGroup>()->IsInteractable());
  engine->GetInput().SetKey(Key::Key_Escape, true);
  engine.Frame();
  EXPECT_EQ(ExitOpenings(), 2u);
  engine->GetInput().QueueClick("/ExitCanvas/Panel/Yes");
  engine.Frame();
  EXPECT_TRUE(engine->IsQuitRequested());
}

TEST_F(Menu, ResetThenPlayShowsLevelSelectionWithOnlyLevelZeroOpen) {
  engine->GetSettings().SetInt("SavedLevel", 7);
  engine->GetSettings().SetInt("C_Num", 1);
  engine->GetInput().QueueClick("/MainCanvas/Buttons/Reset");
  engine.Frame();
  // The store is still filled after the Reset click; only Yes on the question empties it.
  EXPECT_FALSE(engine->GetSettings().GetEntries().empty()) << "reset asks first";
  engine->GetInput().QueueClick("/ResetCanvas/Panel/Yes");
  engine.Frame();
  EXPECT_TRUE(engine->GetSettings().GetEntries().empty());
  EXPECT_FALSE(engine->Find("/ResetCanvas")->IsActiveSelf());
  engine->GetInput().QueueClick("/MainCanvas/Buttons/Play");
  engine.Frames(2);
  ASSERT_EQ(engine->GetActiveScene().GetName(), "LevelSelector");
  EXPECT_TRUE(engine->Find("/Canvas/Levels/Level0")->GetComponent<Button>()->interactable);
  EXPECT_FALSE(engine->Find("/Canvas/Levels/Level1")->GetComponent<Button>()->interactable);
  // This is looked up in the level selection scene, after the menu that was loaded first has been
  // replaced.
  EXPECT_NE(engine->Find("/AdvertisementManager"), nullptr) << "the ad manager stays across scenes";
}

TEST_F(Menu, LevelSelectionShownUnderTheFullScreenAdAfterPlayShowsTheTrueLocks) {
  // Play shows a full-screen ad and loads level selection at the end of that
  // frame; no frame of it runs while the ad is up, so what is drawn under the
  // ad is the scene as loaded.
  engine->GetSettings().SetInt("SavedLevel", 2);
  engine.Seconds(2);  // network A's ad has loaded
  engine->GetInput().QueueClick("/MainCanvas/Buttons/Play");
  engine.Frame();
  ASSERT_EQ(engine->GetActiveScene().GetName(), "LevelSelector");
  EXPECT_TRUE(engine->GetAds().GetScreen().fullScreenShowing);
  // With a saved level of 2, buttons 0 to 2 are open and 3 to 19 carry the lock. No further frame
  // is run before this loop, or it would no longer test the scene as the ad first covers it.
  for (int i = 0; i < 20; ++i) {
    GameObject& button = *engine->Find("/Canvas/Levels/Level" + std::to_string(i));
    EXPECT_EQ(button.GetComponent<Button>()->interactable, i <= 2) << i;
    EXPECT_EQ(button.GetComponent<Image>()->picture.name == "lock", i > 2) << i;
  }
}

// Both screens with a reset ask first; No keeps the progress and closes the question.
TEST(ResetQuestion, NoKeepsProgressAndYesForgetsIt) {
  struct Case {
    const char* scene;
    const char* resetButton;
  };
  for (Case c : {Case{"MainMenu", "/MainCanvas/Buttons/Reset"}, Case{"LevelSelector", "/Canvas/Reset"}}) {
    // Each case builds a new engine inside the loop, so the static instance is cleared here and at
    // the end of the pass, as the Menu fixture does around a test.
    AdvertisementManager::instance = nullptr;
    TempDir data;
    TestEngine engine{{.content = fs::path(HEARTH_SOURCE_DIR) / "content", .dataDir = data.Path()}};
    engine->GetSettings().SetInt("SavedLevel", 7);
    ASSERT_TRUE(engine->LoadSceneNow(c.scene));
    engine.Frame();
    GameObject& question = *engine->Find("/ResetCanvas");
    EXPECT_FALSE(question.IsActiveSelf()) << c.scene;
    engine->GetInput().QueueClick(c.resetButton);
    engine.Frame();
    EXPECT_TRUE(question.IsActiveSelf()) << c.scene;
    EXPECT_EQ(engine->GetSettings().GetInt("SavedLevel"), 7) << c.scene;
    engine->GetInput().QueueClick("/ResetCanvas/Panel/No");
    engine.Frame();
    EXPECT_FALSE(question.IsActiveSelf()) << c.scene;
    EXPECT_EQ(engine->GetSettings().GetInt("SavedLevel"), 7) << c.scene;
    // Asks a second time in the same scene, which also shows that answering No leaves the reset
    // button working.
    engine->GetInput().QueueClick(c.resetButton);
    engine.Frame();
    engine->GetInput().QueueClick("/ResetCanvas/Panel/Yes");
    engine.Frames(2);
    // GetInt gives 0 for a key that is absent, so this reads as no progress once Yes has removed
    // the 7.
    EXPECT_EQ(engine->GetSettings().GetInt("SavedLevel"), 0) << c.scene;
    AdvertisementManager::instance = nullptr;
  }
}

TEST_F(LevelSelection, TheBackButtonDoesWhatTheBackKeyDoes) {
  Open(3);
  engine->GetInput().QueueClick("/Canvas/Back");
  engine.Frames(2);
  EXPECT_EQ(engine->GetActiveScene().GetName(), "ModeSelection");
}

// The store page is checked through the trace: exactly one link line, whose address uses the
// market scheme. The part after the id is left open.
TEST_F(Menu, RateUsOpensTheStorePageAsALinkOnly) {
  engine->GetInput().QueueClick("/MainCanvas/Buttons/RateUs");
  engine.Frame();
  ASSERT_EQ(engine.Lines("link").size(), 1u);
  EXPECT_NE(engine.Lines("link")[0].find("market://details?id="), std::string::npos);
}

}  // namespace
}  // namespace hearth
