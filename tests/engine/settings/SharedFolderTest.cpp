// Two games on one data folder (two windows, a window and a headless run):
// each write merges this game's own changes into what is on disk, so neither
// loses what the other saved, and each sees the other's saves at its next read.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "scripts/frontend/CLManager.h"
#include "scripts/level/CLProgress.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestEngine;
using test::WriteFile;

SettingsStore Quiet(const fs::path& dir) {
  SettingsStore store(dir);
  store.SetWarningSink([](const std::string& m) { ADD_FAILURE() << "warning: " << m; });
  return store;
}

TEST(SharedFolder, EachWriteKeepsWhatTheOtherGameWroteAndAppliesOnlyItsOwnChangesInOrder) {
  using Values = SettingsStore::Values;
  struct Case {
    const char* what;
    const char* before;  // the store both games start from
    std::function<void(SettingsStore& a, SettingsStore& b)> play;
    Values after;
  };
  const std::vector<Case> cases = {
      {"each sets a key of its own, A writes first",
       "",
       [](SettingsStore& a, SettingsStore& b) {
         a.SetInt("A", 1);
         b.SetInt("B", 2);
         EXPECT_TRUE(a.Flush());
         EXPECT_TRUE(b.Flush());
       },
       {{"A", 1}, {"B", 2}}},
      {"each sets a key of its own, B writes first",
       "",
       [](SettingsStore& a, SettingsStore& b) {
         a.SetInt("A", 1);
         b.SetInt("B", 2);
         EXPECT_TRUE(b.Flush());
         EXPECT_TRUE(a.Flush());
       },
       {{"A", 1}, {"B", 2}}},
      {"the other's key is not put back by a game that still holds it",
       "Level=3\nSavedLevel=3\n",
       [](SettingsStore& a, SettingsStore& b) {
         // The window completes level 3 while the other, open all the
         // while, only chooses level 2: the highest progress stays.
         a.SetInt("Level", 4);
         a.SetInt("SavedLevel", 4);
         EXPECT_TRUE(a.Flush());
         b.SetInt("Level", 2);
         EXPECT_TRUE(b.Flush());
       },
       {{"Level", 2}, {"SavedLevel", 4}}},
      {"a delete is a change too",
       "Level=3\nC_Num=1\n",
       [](SettingsStore& a, SettingsStore& b) {
         a.DeleteKey("C_Num");
         b.SetInt("SavedLevel", 5);
         EXPECT_TRUE(b.Flush());
         EXPECT_TRUE(a.Flush());
       },
       {{"Level", 3}, {"SavedLevel", 5}}},
      {"one game's changes in the order it made them",
       "",
       [](SettingsStore& a, SettingsStore& b) {
         a.SetInt("Level", 1);
         a.DeleteKey("Level");
         a.SetInt("Level", 7);
         b.SetInt("Unlocked", 1);
         b.DeleteKey("Unlocked");
         EXPECT_TRUE(b.Flush());
         EXPECT_TRUE(a.Flush());
       },
       {{"Level", 7}}},
      {"setting the value this game already saw still wins over the other's",
       "Level=3\n",
       [](SettingsStore& a, SettingsStore& b) {
         b.SetInt("Level", 9);
         EXPECT_TRUE(b.Flush());
         a.SetInt("Level", 3);
         EXPECT_TRUE(a.Flush());
       },
       {{"Level", 3}}},
      {"delete-all deletes the other game's keys written before it",
       "SavedLevel=6\n",
       [](SettingsStore& a, SettingsStore& b) {
         b.SetInt("C_Num", 2);
         EXPECT_TRUE(b.Flush());
         a.DeleteAll();
         a.SetInt("Level", 0);
         EXPECT_TRUE(a.Flush());
       },
       {{"Level", 0}}},
      {"and keeps what the other writes after it",
       "SavedLevel=6\n",
       [](SettingsStore& a, SettingsStore& b) {
         a.DeleteAll();
         EXPECT_TRUE(a.Flush());
         b.SetInt("C_Num", 2);
         EXPECT_TRUE(b.Flush());
       },
       {{"C_Num", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.Path(), "settings.txt", std::string("# hearth settings 1\n") + c.before);
    SettingsStore a = Quiet(dir.Path());
    SettingsStore b = Quiet(dir.Path());
    c.play(a, b);
    EXPECT_EQ(SettingsStore(dir.Path()).GetEntries(), c.after);
    // Each game then sees the merged store (at its next read, if the other wrote last).
    for (SettingsStore* game : {&a, &b}) {
      game->Refresh();
      EXPECT_EQ(game->GetEntries(), c.after);
    }
  }
}

TEST(SharedFolder, AReadSeesWhatTheOtherGameSavedWithThisGamesUnwrittenChangesOnTop) {
  TempDir dir;
  TestEngine engine({.dataDir = dir.Path(), .systems = false});
  Settings::SetInt("Level", 2);  // not yet written: the frame has not ended
  SettingsStore other = Quiet(dir.Path());
  other.SetInt("Level", 9);
  other.SetInt("SavedLevel", 6);
  ASSERT_TRUE(other.Flush());
  EXPECT_EQ(Settings::GetInt("SavedLevel"), 6) << "the other's save, at the next read";
  EXPECT_TRUE(Settings::HasKey("SavedLevel"));
  EXPECT_EQ(Settings::GetInt("Level"), 2) << "this game's own change stays on top";
  engine.Frame();
  SettingsStore after(dir.Path());
  EXPECT_EQ(after.GetInt("Level"), 2);
  EXPECT_EQ(after.GetInt("SavedLevel"), 6);
  // Moving on from a level reads the progress afresh: completing level 1 in a
  // game that saw SavedLevel 1 at its start does not lower the other's 6.
  CLProgress* progress = engine->CreateObject("GM").AddComponent<CLProgress>();
  progress->UpdateLevel("Level", 1);
  engine.Frame();
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("SavedLevel"), 6);
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("Level"), 2);
  EXPECT_FALSE(engine.HasLine("log", "Proceed to Level"));
}

TEST(SharedFolder, TheLevelSelectionOpenedAfterTheOtherGameSavedShowsItsProgress) {
  TempDir dir;
  WriteFile(dir.Path(), "settings.txt", "# hearth settings 1\nLevel=3\nSavedLevel=3\n");
  TestEngine engine{{.content = fs::path(HEARTH_SOURCE_DIR) / "content", .dataDir = dir.Path()}};
  ASSERT_TRUE(engine->LoadSceneNow("LevelSelector"));
  engine.Frame();
  auto open = [&](int level) {
    return engine->Find("/Canvas/Levels/Level" + std::to_string(level))
        ->GetComponent<Button>()
        ->interactable;
  };
  EXPECT_TRUE(open(3));
  EXPECT_FALSE(open(4));
  // The other window completes level 3 meanwhile.
  SettingsStore other = Quiet(dir.Path());
  other.SetInt("Level", 4);
  other.SetInt("SavedLevel", 4);
  ASSERT_TRUE(other.Flush());
  // This one chooses level 2: only "Level" is its change.
  engine->Find("/LevelSelector")->GetComponent<CLManager>()->LevelSelect(2);
  engine.Frame();
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("SavedLevel"), 4);
  ASSERT_TRUE(engine->LoadSceneNow("LevelSelector"));
  engine.Frame();
  EXPECT_TRUE(open(4)) << "level 4 stays open";
  EXPECT_FALSE(open(5));
}

// One game of the many-rounds test: each round sets a key of its own, deletes
// the one it set five rounds before, and writes, as a frame would.
[[noreturn]] void PlayRounds(const fs::path& folder, const std::string& name, int rounds) {
  SettingsStore store(folder);
  int warnings = 0;
  store.SetWarningSink([&](const std::string&) { ++warnings; });
  bool ok = true;
  for (int round = 0; round < rounds; ++round) {
    store.SetInt(name + std::to_string(round), round);
    if (round >= 5) store.DeleteKey(name + std::to_string(round - 5));
    // Now and then a read, as a scene load makes.
    if (round % 7 == 0) store.Refresh();
    ok = store.Flush() && ok;
  }
  ::_exit(ok && warnings == 0 ? 0 : 1);
}

TEST(SharedFolder, TwoProcessesWritingForManyRoundsKeepEveryKeyOfBoth) {
  TempDir dir;
  constexpr int kRounds = 150;
  std::vector<pid_t> games;
  for (const char* name : {"a", "b"}) {
    pid_t pid = ::fork();
    if (pid == 0) PlayRounds(dir.Path(), name, kRounds);
    games.push_back(pid);
  }
  for (pid_t pid : games) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a game failed to write or warned";
  }
  SettingsStore::Values expected;
  for (const char* name : {"a", "b"})
    for (int round = kRounds - 5; round < kRounds; ++round)
      expected[name + std::to_string(round)] = round;
  EXPECT_EQ(Quiet(dir.Path()).GetEntries(), expected);
}

}  // namespace
}  // namespace hearth
