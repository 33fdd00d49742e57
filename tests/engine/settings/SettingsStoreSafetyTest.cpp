// The settings store against what a machine can do to it: files that are not
// stores, planted links, a folder that cannot be written, a game killed in the
// middle of a write, and two games writing one data folder at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A store loaded with its warnings collected.
struct Loaded {
  explicit Loaded(const fs::path& dir) : store(fs::path()) {
    store = SettingsStore(dir);  // loaded once quietly, then again to be told
    store.SetWarningSink([this](const std::string& m) { warnings.push_back(m); });
  }
  SettingsStore store;
  std::vector<std::string> warnings;
};

TEST(SettingsStoreSafety, WhatSitsWhereTheStoreShouldBe) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> plant;
    int level;          // what "Level" reads afterwards
    const char* warns;  // in the one warning, or "" for none
  };
  const std::vector<Case> cases = {
      {"CRLF line ends",
       [](const fs::path& d) {
         WriteFile(d, "settings.txt", "# hearth settings 1\r\nLevel=7\r\n");
       },
       7, ""},
      {"a byte-order mark",
       [](const fs::path& d) {
         WriteFile(d, "settings.txt", "\xEF\xBB\xBF# hearth settings 1\nLevel=8\n");
       },
       8, ""},
      {"a FIFO (would block a reader for ever)",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "settings.txt").c_str(), 0600), 0); }, 0,
       "not a regular file"},
      {"a link to /dev/zero (would read for ever)",
       [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "settings.txt"); }, 0,
       "symbolic link"},
      {"a symlink loop",
       [](const fs::path& d) { fs::create_symlink("settings.txt", d / "settings.txt"); }, 0,
       "symbolic link"},
      {"a directory", [](const fs::path& d) { fs::create_directories(d / "settings.txt"); }, 0,
       "not a regular file"},
      {"two mebibytes",
       [](const fs::path& d) {
         WriteFile(d, "settings.txt", "# hearth settings 1\n" + std::string(2 << 20, '\n'));
       },
       0, "larger than 1024 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.plant(dir.Path());
    Loaded loaded(dir.Path());
    c.plant(dir.Path());  // the quiet load moved the first one aside
    loaded.store.Load();
    EXPECT_EQ(loaded.store.GetInt("Level"), c.level);
    if (*c.warns == 0) {
      EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
      continue;
    }
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_NE(loaded.warnings[0].find(c.warns), std::string::npos) << loaded.warnings[0];
    // Reset and the next write work: the odd file is out of the way.
    loaded.store.DeleteAll();
    loaded.store.SetInt("Level", 2);
    EXPECT_TRUE(loaded.store.Flush());
    EXPECT_EQ(SettingsStore(dir.Path()).GetInt("Level"), 2);
  }
}

TEST(SettingsStoreSafety, APlantedTemporaryLinkIsNotFollowed) {
  TempDir dir, elsewhere;
  fs::path victim = WriteFile(elsewhere.Path(), "precious.txt", "keep me");
  fs::create_symlink(victim, dir.Path() / "settings.txt.tmp");
  SettingsStore store(dir.Path());
  store.SetInt("Level", 3);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadAll(victim), "keep me");
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("Level"), 3);
}

TEST(SettingsStoreSafety, AFailedWriteWarnsOnceKeepsEverythingAndIsTriedAtTheNextChange) {
  TempDir dir;
  // A file where the data folder should be: nothing can be written (even by root).
  WriteFile(dir.Path(), "blocked", "");
  fs::path folder = dir.Path() / "blocked" / "hearth";
  SettingsStore store(folder);
  std::vector<std::string> warnings;
  store.SetWarningSink([&](const std::string& m) { warnings.push_back(m); });
  store.SetInt("Level", 4);
  for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(store.Flush());
  ASSERT_EQ(warnings.size(), 1u) << "one warning, not one a frame";
  EXPECT_NE(warnings[0].find("kept"), std::string::npos) << warnings[0];
  store.SetInt("SavedLevel", 5);
  EXPECT_FALSE(store.Flush()) << "tried again at the change";
  EXPECT_EQ(warnings.size(), 1u);
  // The folder comes back: the next change writes every value kept so far.
  fs::remove(dir.Path() / "blocked");
  store.SetInt("C_Num", 1);
  EXPECT_TRUE(store.Flush());
  SettingsStore again(folder);
  EXPECT_EQ(again.GetInt("Level"), 4);
  EXPECT_EQ(again.GetInt("SavedLevel"), 5);
  EXPECT_EQ(again.GetInt("C_Num"), 1);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << entry.path() << " left behind";
}

// A writer that never stops: every key holds the same number, counting up
// from what the store held, so any mixed or torn file shows.
[[noreturn]] void WriteForever(const fs::path& folder, int sign) {
  SettingsStore store(folder);
  store.SetWarningSink([](const std::string&) {});
  int n = std::abs(store.GetInt("k0"));
  for (;;) {
    ++n;
    for (int k = 0; k < 20; ++k) store.SetInt("k" + std::to_string(k), sign * n);
    store.SetInt("writer", sign);
    store.Flush();
  }
}

pid_t StartWriter(const fs::path& folder, int sign) {
  pid_t pid = ::fork();
  if (pid == 0) WriteForever(folder, sign);
  return pid;
}

// The store after a kill: the old one or a new one, one writer's whole.
void ExpectWhole(const fs::path& folder, int round) {
  Loaded loaded(folder);
  loaded.store.Load();
  ASSERT_TRUE(loaded.warnings.empty()) << "round " << round << ": " << loaded.warnings.front();
  const auto& entries = loaded.store.GetEntries();
  if (entries.empty()) return;  // killed before the first write
  ASSERT_EQ(entries.size(), 21u) << "round " << round;
  int writer = loaded.store.GetInt("writer");
  int first = loaded.store.GetInt("k0");
  ASSERT_NE(first, 0);
  for (int k = 0; k < 20; ++k)
    ASSERT_EQ(loaded.store.GetInt("k" + std::to_string(k)), first) << "round " << round;
  ASSERT_EQ(first > 0 ? 1 : -1, writer) << "round " << round;
}

TEST(SettingsStoreSafety, KilledAtRandomMomentsTheStoreIsOldOrNewNeverTorn) {
  TempDir dir;
  std::mt19937 random(16);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  for (int round = 0; round < 40; ++round) {
    // Odd rounds: two games on the one data folder at once.
    pid_t a = StartWriter(dir.Path(), 1);
    pid_t b = round % 2 ? StartWriter(dir.Path(), -1) : -1;
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    for (pid_t p : {a, b})
      if (p > 0) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
      }
    ExpectWhole(dir.Path(), round);
    if (HasFatalFailure()) return;
  }
  // Whatever the kills left behind goes with the next write.
  SettingsStore store(dir.Path());
  store.SetInt("after", 1);
  ASSERT_TRUE(store.Flush());
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << entry.path() << " left behind";
}

// A store file of exactly `bytes` bytes (at least 40), as the store writes
// it: keys k0, k1... and a last key as long as the rest needs.
std::string StoreOfSize(size_t bytes) {
  std::string text = "# hearth settings 1\n";
  for (int k = 0; bytes - text.size() >= 30; ++k) text += "k" + std::to_string(k) + "=1000000\n";
  return text + "p" + std::string(bytes - text.size() - 4, 'x') + "=1\n";
}

TEST(SettingsStoreSafety, WhatTheStoreWritesAtTheLimitItReadsBack) {
  const size_t limit = SettingsStore::kMaxStoreBytes;
  struct Case {
    size_t size;
    bool kept;
  };
  for (Case c : {Case{limit, true}, Case{limit + 1, false}}) {
    SCOPED_TRACE(c.size);
    TempDir dir;
    WriteFile(dir.Path(), "settings.txt", StoreOfSize(c.size));
    ASSERT_EQ(fs::file_size(dir.Path() / "settings.txt"), c.size);
    Loaded loaded(dir.Path());
    WriteFile(dir.Path(), "settings.txt", StoreOfSize(c.size));
    loaded.store.Load();
    EXPECT_EQ(loaded.store.HasKey("k0"), c.kept);
    EXPECT_EQ(loaded.warnings.size(), c.kept ? 0u : 1u);
  }

  // A store one key short of full: the key that would pass the limit is
  // refused with a warning, nothing is lost, and the file stays readable.
  TempDir dir;
  std::string text = StoreOfSize(limit - 12);
  WriteFile(dir.Path(), "settings.txt", text);
  Loaded loaded(dir.Path());
  SettingsStore& store = loaded.store;
  const size_t keys = store.GetEntries().size();
  ASSERT_TRUE(store.SetInt("Level", 12)) << "fits: Level=12 is 9 bytes";
  EXPECT_FALSE(store.SetInt("SavedLevel", 13)) << "would pass the limit";
  EXPECT_FALSE(store.SetInt("Level", -2000000000)) << "a longer value would pass it too";
  EXPECT_FALSE(store.HasKey("SavedLevel"));
  EXPECT_EQ(store.GetInt("Level"), 12);
  ASSERT_EQ(loaded.warnings.size(), 2u);
  EXPECT_NE(loaded.warnings[0].find("is full (1024 KiB): SavedLevel=13 is not kept"),
            std::string::npos)
      << loaded.warnings[0];
  ASSERT_TRUE(store.Flush());
  EXPECT_LE(fs::file_size(dir.Path() / "settings.txt"), limit);
  Loaded again(dir.Path());
  again.store.Load();
  EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();
  EXPECT_EQ(again.store.GetEntries().size(), keys + 1);
  EXPECT_EQ(again.store.GetInt("Level"), 12);
  EXPECT_FALSE(fs::exists(dir.Path() / "settings.txt.damaged-1"));
  // Room made, the key goes in.
  again.store.DeleteKey("k0");
  EXPECT_TRUE(again.store.SetInt("SavedLevel", 13));
  EXPECT_TRUE(again.store.Flush());
  EXPECT_EQ(SettingsStore(dir.Path()).GetInt("SavedLevel"), 13);
}

TEST(SettingsStoreSafety, AChangeThatTheOtherGamesSavesLeaveNoRoomForIsRefusedAtTheWrite) {
  TempDir dir;
  Loaded small(dir.Path());
  ASSERT_TRUE(small.store.SetInt("Level", 5));  // fits the store this game sees
  // Another game fills the folder's store meanwhile.
  WriteFile(dir.Path(), "settings.txt", StoreOfSize(SettingsStore::kMaxStoreBytes - 4));
  const size_t full = SettingsStore(dir.Path()).GetEntries().size();
  EXPECT_TRUE(small.store.Flush());
  ASSERT_EQ(small.warnings.size(), 1u);
  EXPECT_NE(small.warnings[0].find("Level=5 is not kept"), std::string::npos) << small.warnings[0];
  Loaded after(dir.Path());
  after.store.Load();
  EXPECT_TRUE(after.warnings.empty()) << after.warnings.front();
  EXPECT_EQ(after.store.GetEntries().size(), full) << "the other game's keys all stay";
  EXPECT_FALSE(after.store.HasKey("Level"));
}

TEST(SettingsStoreSafety, ALockFileThatIsNotAPlainFileIsMovedAsideAndTheWriteGoesOn) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& lock, const fs::path& elsewhere)> plant;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a folder (with a file in it)",
       [](const fs::path& lock, const fs::path&) { WriteFile(lock, "inside.txt", "kept"); },
       "is a folder"},
      {"a link to a file elsewhere",
       [](const fs::path& lock, const fs::path& elsewhere) {
         fs::create_symlink(WriteFile(elsewhere, "precious.txt", "keep me"), lock);
       },
       "is a symbolic link"},
      {"a link to nowhere",
       [](const fs::path& lock, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "gone", lock);
       },
       "is a symbolic link"},
      {"a link to a folder",
       [](const fs::path& lock, const fs::path& elsewhere) { fs::create_symlink(elsewhere, lock); },
       "is a symbolic link"},
      {"a FIFO",
       [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
       "is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, elsewhere;
    const fs::path lock = dir.Path() / "settings.lock";
    const fs::path aside = dir.Path() / "settings.lock.damaged-1";
    Loaded loaded(dir.Path());
    fs::remove(lock);  // the plain one the start made
    c.plant(lock, elsewhere.Path());
    const auto planted = fs::symlink_status(lock).type();
    loaded.store.SetInt("Level", 3);
    EXPECT_TRUE(loaded.store.Flush());
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_NE(loaded.warnings[0].find(c.says), std::string::npos) << loaded.warnings[0];
    EXPECT_NE(loaded.warnings[0].find(aside.string()), std::string::npos) << loaded.warnings[0];
    EXPECT_EQ(fs::symlink_status(aside).type(), planted) << "moved whole, as it was";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
    if (fs::exists(elsewhere.Path() / "precious.txt")) {
      EXPECT_EQ(ReadAll(elsewhere.Path() / "precious.txt"), "keep me");
    }
    // The next game and the next write go on quietly.
    loaded.store.SetInt("SavedLevel", 3);
    EXPECT_TRUE(loaded.store.Flush());
    EXPECT_EQ(loaded.warnings.size(), 1u);
    Loaded next(dir.Path());
    next.store.Load();
    EXPECT_TRUE(next.warnings.empty());
    EXPECT_EQ(next.store.GetInt("Level"), 3);
    EXPECT_EQ(next.store.GetInt("SavedLevel"), 3);
  }
  // Found at start, it is moved then, and the store is read all the same.
  TempDir dir;
  WriteFile(dir.Path(), "settings.txt", "# hearth settings 1\nLevel=4\n");
  Loaded loaded(dir.Path());
  fs::remove(dir.Path() / "settings.lock");
  fs::create_directories(dir.Path() / "settings.lock");
  loaded.store.Load();
  EXPECT_EQ(loaded.store.GetInt("Level"), 4);
  ASSERT_EQ(loaded.warnings.size(), 1u);
  EXPECT_NE(loaded.warnings[0].find("settings.lock.damaged-1"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir.Path() / "settings.lock.damaged-1"));
}

}  // namespace
}  // namespace hearth
