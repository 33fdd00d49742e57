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
       [](const fs::path& d) { WriteFile(d, "settings.txt", "# hearth settings 1\r\nLevel=7\r\n"); },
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

}  // namespace
}  // namespace hearth
