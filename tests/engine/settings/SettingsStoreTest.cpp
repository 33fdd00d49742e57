/*
 * Checks that integer settings kept in a folder's settings.txt survive restarts, damaged files,
 * killed writes and storage that fails to keep them. A change first lives in the store's memory
 * and marks it dirty; Flush carries it to disk, or asks a scheduler to have it written later.
 * Because a store answers from memory, the tests open another store on the same folder to learn
 * what was really written. Every pass works in a new TempDir, so the numbers in the .damaged-
 * names start from 1 each time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/settings/SettingsStore.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Returns the whole text of a file, line breaks included. A path that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SettingsStore, AbsentKeysReadZeroAndValuesSurviveARestart) {
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    // Reading an absent key gives 0 and does not create it, so HasKey is what tells it from a
    // stored 0.
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_FALSE(store.HasKey("Level"));
    store.SetInt("Level", 3);
    // The file holds one key=value per line, so a key with its own equals sign and line break
    // comes back whole only if the store writes those characters in another form.
    store.SetInt("Odd key = with\nnew line", -7);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
  }
  SettingsStore again(dir.Path());
  EXPECT_EQ(again.GetInt("Level"), 3);
  EXPECT_EQ(again.GetInt("Odd key = with\nnew line"), -7);
  again.DeleteAll();
  again.Flush();
  SettingsStore third(dir.Path());
  EXPECT_TRUE(third.GetEntries().empty());
}

TEST(SettingsStore, DamagedFilesAreMovedAsideAndPlayStartsEmpty) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"garbage", "\x01\x02 not a store"},
      {"no number", "# hearth settings 1\nLevel=three\n"},
      {"no equals sign", "# hearth settings 1\nLevel 3\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.Path(), "settings.txt", c.text);
    std::vector<std::string> warnings;
    SettingsStore store{fs::path()};
    store =
        SettingsStore(dir.Path());  // warns to stderr; load again with a sink to read the message
    // Constructing the store already loaded the folder and moved the bad file to
    // settings.txt.damaged-1, so the text is put back for Load to meet the damage again, now with
    // the sink in place.
    WriteFile(dir.Path(), "settings.txt", c.text);
    store.SetWarningSink([&](const std::string& m) { warnings.push_back(m); });
    store.Load();
    EXPECT_TRUE(store.GetEntries().empty()) << c.name;
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    fs::path file = dir.Path() / "settings.txt";
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(".damaged-"), std::string::npos) << warnings[0];
    EXPECT_FALSE(fs::exists(file)) << c.name;
    // The first load took the name ending in 1, so this one gets 2: an earlier damaged copy is not
    // overwritten.
    EXPECT_EQ(ReadAll(dir.Path() / "settings.txt.damaged-2"), c.text)
        << c.name << ": the damaged file is kept";
    store.SetInt("Level", 1);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(SettingsStore(dir.Path()).GetInt("Level"), 1) << c.name;
  }
}

TEST(SettingsStore, AStoreDamagedDuringPlayIsMovedAsideAndWrittenAgainFromWhatTheGameHolds) {
  for (bool atRead : {true, false}) {
    SCOPED_TRACE(atRead ? "found at a read" : "found at the write");
    TempDir dir;
    WriteFile(dir.Path(), "settings.txt", "# hearth settings 1\nLevel=3\nSavedLevel=5\n");
    SettingsStore store(dir.Path());
    std::vector<std::string> warnings;
    store.SetWarningSink([&](const std::string& m) { warnings.push_back(m); });
    // The store has already read Level 3 and SavedLevel 5, so from here on these values exist only
    // in its memory.
    WriteFile(dir.Path(), "settings.txt", "\x01 torn by something else");
    if (atRead) {
      EXPECT_TRUE(store.Refresh());
      EXPECT_EQ(store.GetInt("SavedLevel"), 5) << "the game keeps what it holds";
      EXPECT_TRUE(store.IsDirty()) << "and writes it again";
    } else {
      // The change gives Flush something to write, and it is in writing that the store meets the
      // torn file.
      store.SetInt("C_Num", 1);
    }
    EXPECT_TRUE(store.Flush());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(
        warnings[0].find("settings.txt.damaged-1 and writing again the values this game holds"),
        std::string::npos)
        << warnings[0];
    SettingsStore again(dir.Path());
    EXPECT_EQ(again.GetInt("Level"), 3);
    EXPECT_EQ(again.GetInt("SavedLevel"), 5);
    EXPECT_EQ(again.GetInt("C_Num"), atRead ? 0 : 1);
    EXPECT_EQ(ReadAll(dir.Path() / "settings.txt.damaged-1"), "\x01 torn by something else");
  }
}

TEST(SettingsStore, AScheduledWriteWaitsToBeAskedAndAWriteThatWasNotKeptGoesAgain) {
  TempDir dir;
  const fs::path file = dir.Path() / "settings.txt";
  SettingsStore store(dir.Path());
  std::vector<std::string> warnings;
  store.SetWarningSink([&](const std::string& m) { warnings.push_back(m); });
  int asked = 0;
  // With a scheduler set, Flush only asks for a write and returns true. The file appears when
  // WriteAsked is called, and ConfirmAsked then tells the store whether the storage kept it.
  store.SetWriteScheduler([&] { ++asked; });
  store.SetInt("Level", 3);
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(asked, 1) << "asked once until written";
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(store.WriteAsked());
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("Level"), 3);
  // The browser could not keep it: its storage still holds the store from before.
  fs::remove(file);
  // A refusal keeps the change among the unwritten ones, but holds Flush off until a new change
  // arrives.
  store.ConfirmAsked(false, "the quota is exceeded");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the quota is exceeded"), std::string::npos) << warnings[0];
  EXPECT_FALSE(store.Flush()) << "not asked at every frame";
  EXPECT_EQ(asked, 1);
  // Only C_Num is set here, and the file was removed, so Level 3 can reach the disk again only
  // from what the store still holds.
  store.SetInt("C_Num", 1);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(store.WriteAsked());
  store.ConfirmAsked(true);
  SettingsStore again(dir.Path());
  EXPECT_EQ(again.GetInt("Level"), 3) << "the change that was not kept went again";
  EXPECT_EQ(again.GetInt("C_Num"), 1);
}

TEST(SettingsStore, ALeftoverTemporaryFileFromAKilledWriteIsIgnored) {
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    store.SetInt("Level", 5);
    store.Flush();
  }
  // A write killed before its rename leaves only the temporary file behind.
  WriteFile(dir.Path(), "settings.txt.tmp", "# hearth settings 1\nLev");
  SettingsStore store(dir.Path());
  EXPECT_EQ(store.GetInt("Level"), 5);
  store.SetInt("Level", 6);
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(fs::exists(dir.Path() / "settings.txt.tmp"));
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("Level"), 6);
}

TEST(SettingsStore, TheEngineWritesAtTheEndOfAFrameThatChangedIt) {
  TempDir dir;
  test::TestEngine engine({.dataDir = dir.Path(), .systems = false});
  Settings::SetInt("SavedLevel", 4);
  // SetInt changes memory only; the file is made when the frame ends.
  EXPECT_FALSE(fs::exists(dir.Path() / "settings.txt"));
  engine.Frame();
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("SavedLevel"), 4);
  EXPECT_TRUE(engine.HasLine("settings", "\"key\":\"SavedLevel\""));
}

TEST(SettingsStore, TheListenerHearsEveryChangeToTheFolderAndNothingElse) {
  TempDir dir;
  WriteFile(dir.Path(), "settings.txt", "not a store");
  SettingsStore store(dir.Path());  // moved aside already, before anyone listens
  int heard = 0;
  store.SetWrittenListener([&] { ++heard; });
  store.SetInt("Level", 2);
  EXPECT_EQ(heard, 0) << "a change is heard when it is written, not before";
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(heard, 1) << "nothing changed, nothing written";
  WriteFile(dir.Path(), "settings.txt", "damaged again");
  store.SetWarningSink([](const std::string&) {});
  store.Load();
  EXPECT_EQ(heard, 2) << "moving a damaged file aside changes the folder too";

  // A write that fails is not reported as saved.
  SettingsStore blocked(dir.Path() / "settings.txt.damaged-1" / "inside");
  // This store's folder would have to lie inside a regular file, the one the first load moved
  // aside, so it cannot be made and Flush has to fail.
  blocked.SetWarningSink([](const std::string&) {});
  int blockedHeard = 0;
  blocked.SetWrittenListener([&] { ++blockedHeard; });
  blocked.SetInt("Level", 1);
  EXPECT_FALSE(blocked.Flush());
  EXPECT_EQ(blockedHeard, 0);
}

}  // namespace
}  // namespace hearth
