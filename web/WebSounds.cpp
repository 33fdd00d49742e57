#include "web/WebSounds.h"

#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "desktop/Desktop.h"
#include "engine/audio/SoundSynth.h"

namespace hearth::web {

namespace {

// The rate the native asset step makes them at.
constexpr int kSampleRate = 44100;

std::filesystem::path gFolder;
size_t gNext = 0;  // the next of SynthesisedSoundNames() to look at

std::filesystem::path FileFor(const std::filesystem::path& folder, const std::string& name) {
  return folder / (name + ".wav");
}

bool Made(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(FileFor(folder, name), ec);
}

void MakeOne(const std::filesystem::path& folder, const std::string& name) {
  if (Made(folder, name)) return;
  SynthSound sound;
  if (!SynthesiseSound(name, kSampleRate, sound)) return;
  const std::vector<uint8_t> wav = EncodeWav(sound.samples, kSampleRate);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Written whole under another name first: the sound output never reads half a file.
  const std::filesystem::path file = FileFor(folder, name), part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!out) {
      std::fprintf(stderr, "hearth: the sound %s could not be made in %s\n", name.c_str(),
                   folder.c_str());
      return;
    }
  }
  std::filesystem::rename(part, file, ec);
}

void MakeNext(void*) {
  const auto& names = SynthesisedSoundNames();
  const auto game = desktop::GetRunningGame();
  if (!game || game->framesShown < 1) {
    // Not yet on the screen: the first frame goes first.
    emscripten_async_call(MakeNext, nullptr, 50);
    return;
  }
  while (gNext < names.size() && Made(gFolder, names[gNext])) ++gNext;
  if (gNext == names.size()) return;
  MakeOne(gFolder, names[gNext++]);
  // The browser draws a frame between two sounds.
  emscripten_async_call(MakeNext, nullptr, 0);
}

}  // namespace

void MakeSounds(const std::filesystem::path& folder, const std::unordered_set<std::string>& wanted) {
  for (const std::string& name : SynthesisedSoundNames())
    if (wanted.count(name)) MakeOne(folder, name);
}

void MakeOtherSoundsLater(const std::filesystem::path& folder) {
  gFolder = folder;
  gNext = 0;
  emscripten_async_call(MakeNext, nullptr, 0);
}

int SoundsToMake() {
  int left = 0;
  for (const std::string& name : SynthesisedSoundNames())
    if (gFolder.empty() || !Made(gFolder, name)) ++left;
  return left;
}

}  // namespace hearth::web
