// Fuzzes two games writing one data folder at the same time. The input's even
// bytes are game A's steps, its odd bytes game B's: set or delete a key of its
// own, write (the end of a frame), read (a scene load), now and then delete
// all. Game B runs in a child process beside game A. Afterwards the store
// must read back without a warning, hold only the two games' keys, and hold
// each game's own keys as its steps left them (where the other game deleted
// all, each key it still holds must have that value).
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;
using namespace hearth;

namespace {

enum class Step { Step_Set, Step_Delete, Step_Write, Step_Read, Step_DeleteAll };

struct Game {
  std::string name;            // its keys are name + a digit
  std::vector<uint8_t> steps;  // its bytes of the input
  bool deletesAll = false;
  std::map<std::string, int> own;  // its keys as its own steps leave them
};

Step StepOf(uint8_t byte) {
  if (byte == 0xFF) return Step::Step_DeleteAll;
  switch (byte & 7) {
    case 0:
    case 1:
    case 2:
      return Step::Step_Set;
    case 3:
      return Step::Step_Delete;
    case 4:
    case 5:
    case 7:
      return Step::Step_Write;
    default:
      return Step::Step_Read;
  }
}

std::string KeyOf(const Game& game, uint8_t byte) {
  return game.name + std::to_string((byte >> 3) & 7);
}

// Plays one game's steps on the folder; true when every write worked and
// nothing was warned.
bool Play(const fs::path& folder, const Game& game) {
  SettingsStore store(folder);
  bool quiet = true;
  store.SetWarningSink([&](const std::string&) { quiet = false; });
  bool wrote = true;
  for (uint8_t byte : game.steps) {
    switch (StepOf(byte)) {
      case Step::Step_Set:
        store.SetInt(KeyOf(game, byte), byte);
        break;
      case Step::Step_Delete:
        store.DeleteKey(KeyOf(game, byte));
        break;
      case Step::Step_Write:
        wrote = store.Flush() && wrote;
        break;
      case Step::Step_Read:
        store.Refresh();
        break;
      case Step::Step_DeleteAll:
        store.DeleteAll();
        break;
    }
  }
  wrote = store.Flush() && wrote;  // the game's last frame
  return wrote && quiet;
}

// What a game's own steps leave of its keys.
void Expect(Game& game) {
  for (uint8_t byte : game.steps) {
    switch (StepOf(byte)) {
      case Step::Step_Set:
        game.own[KeyOf(game, byte)] = byte;
        break;
      case Step::Step_Delete:
        game.own.erase(KeyOf(game, byte));
        break;
      case Step::Step_DeleteAll:
        game.own.clear();
        game.deletesAll = true;
        break;
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;  // long scripts add nothing but time
  const fs::path dir = fuzz::Scratch() / "two-games";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  Game games[2] = {{"a", {}}, {"b", {}}};
  for (size_t i = 0; i < size; ++i) games[i % 2].steps.push_back(data[i]);
  for (Game& game : games) Expect(game);

  // Both games start together: game B waits for the word in a pipe.
  int go[2];
  if (::pipe(go) != 0) fuzz::Finding("no pipe");
  const pid_t other = ::fork();
  if (other < 0) fuzz::Finding("no fork");
  if (other == 0) {
    ::close(go[1]);
    char word = 0;
    const bool started = ::read(go[0], &word, 1) == 1;
    ::_exit(started && Play(dir, games[1]) ? 0 : 1);
  }
  ::close(go[0]);
  if (::write(go[1], "g", 1) != 1) fuzz::Finding("game B could not be started");
  ::close(go[1]);
  const bool playedA = Play(dir, games[0]);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(other, &status, 0);  // the fuzzer's own timer signal may interrupt it
  } while (waited < 0 && errno == EINTR);
  if (waited != other) fuzz::Finding("game B was lost");
  if (!WIFEXITED(status)) fuzz::Finding("game B crashed");
  if (!playedA || WEXITSTATUS(status) != 0) fuzz::Finding("a game failed a write or warned");

  SettingsStore read(dir);  // warns on stderr when damaged, and moves it aside
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos)
      fuzz::Finding("the store both games wrote does not read back");
  for (const auto& [key, value] : read.GetEntries()) {
    const Game* owner = key.starts_with("a")   ? &games[0]
                        : key.starts_with("b") ? &games[1]
                                               : nullptr;
    if (!owner) fuzz::Finding("a key neither game wrote: " + key);
    auto it = owner->own.find(key);
    if (it == owner->own.end()) fuzz::Finding("a key its game deleted or never set: " + key);
    if (it->second != value) fuzz::Finding("a key holds a value its game did not leave: " + key);
  }
  for (int g = 0; g < 2; ++g) {
    if (games[1 - g].deletesAll) continue;  // the other game may have deleted any of these
    for (const auto& [key, value] : games[g].own)
      if (!read.HasKey(key)) fuzz::Finding("a game's key was lost: " + key);
  }
  return 0;
}
