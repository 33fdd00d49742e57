/*
 * Steps a headless engine frame by frame and checks on which frame a requested scene change
 * becomes visible. LoadSceneNow puts up a first scene at once; the SceneManager calls only ask for
 * the next one, and the frames that follow carry it out. An asynchronous load is watched through
 * the object it returns, whose progress, isDone and failed tell how far it has come, while the
 * active scene's name tells when the swap took place.
 */
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/scenes/SceneLoader.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// Writes three small scenes; Broken names a component that does not exist, so it can be found in
// the build list but not loaded.
class SceneLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.Path(), "build.yaml",
              "first: Menu\nscenes:\n  - Menu: scenes/menu.yaml\n  - Play: scenes/play.yaml\n"
              "  - Broken: scenes/broken.yaml\n");
    WriteFile(dir.Path(), "scenes/menu.yaml", "objects:\n  - name: MenuRoot\n");
    WriteFile(dir.Path(), "scenes/play.yaml", "objects:\n  - name: PlayRoot\n");
    WriteFile(dir.Path(), "scenes/broken.yaml", "objects:\n  - name: X\n    components: [Nope]\n");
  }
  TempDir dir;
};

TEST_F(SceneLoading, ImmediateLoadHappensAtTheEndOfTheFrameAndKeptObjectsSurvive) {
  TestEngine engine({.content = dir.Path(), .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Menu"));
  GameObject& keeper = engine->CreateObject("Keeper");
  DontDestroyOnLoad(keeper);
  // A Ref notices when its object is destroyed and then tests false; a plain pointer could not be
  // checked after the swap.
  Ref<GameObject> menuRoot(engine->Find("/MenuRoot"));
  SceneManager::LoadScene("Play");
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu")
      << "the rest of the frame still sees the old scene";
  engine.Frame();
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Play");
  EXPECT_FALSE(menuRoot);
  EXPECT_NE(engine->Find("/PlayRoot"), nullptr);
  EXPECT_NE(engine->Find("/Keeper"), nullptr);
}

TEST_F(SceneLoading, AsyncLoadReportsProgressThenDone) {
  TestEngine engine({.content = dir.Path(), .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Menu"));
  auto load = SceneManager::LoadSceneAsync("Play");
  EXPECT_FLOAT_EQ(load->progress, 0.0f);
  EXPECT_FALSE(load->isDone);
  engine.Frame();
  // Without a minimum time the load takes three frames: 0.9 after the first, done after the
  // second, swapped in after the third.
  EXPECT_FLOAT_EQ(load->progress, 0.9f) << "read and checked, not yet swapped in";
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
  engine.Frame();
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu") << "a whole frame sees it done first";
  engine.Frame();
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Play");
}

// A minimum time holds the load: progress climbs to 0.9 over it in real
// time, done comes once it has passed, and the swap a frame later.
TEST_F(SceneLoading, AMinimumTimeHoldsTheLoadAndItsProgressClimbsOverIt) {
  TestEngine engine({.content = dir.Path(), .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Menu"));
  auto load = SceneManager::LoadSceneAsync("Play", 1.0);
  engine.Seconds(0.5);
  // Half of the 1 s has passed, so progress is 0.5 * 0.9 = 0.45.
  EXPECT_NEAR(load->progress, 0.45f, 0.02f);
  EXPECT_FALSE(load->isDone);
  int framesToDone = 0;
  // The bound of 120 keeps a load that never finishes from hanging the test.
  while (!load->isDone && framesToDone < 120) {
    engine.Frame();
    ++framesToDone;
  }
  // The other half second takes 30 frames, which is 1/60 s each.
  EXPECT_EQ(framesToDone, 30) << "done at 1 s of real time";
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
  engine.Frame();
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Play");
}

TEST_F(SceneLoading, ASceneWithErrorsDoesNotReplaceTheCurrentOne) {
  TestEngine engine({.content = dir.Path(), .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Menu"));
  auto load = SceneManager::LoadSceneAsync("Broken");
  // Three frames would be enough for a good scene to be swapped in.
  engine.Frames(3);
  EXPECT_TRUE(load->failed);
  // A failed load does not count as done, so code waiting for the end of a load has to look at
  // failed as well.
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
  EXPECT_EQ(engine->GetFailedLoadCount(), 1);
  EXPECT_TRUE(engine.HasLine("content_error", "unknown component type 'Nope'"));
}

}  // namespace
}  // namespace hearth
