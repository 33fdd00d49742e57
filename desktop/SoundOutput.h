// Sound through SDL2_mixer: clips from content/sounds (WAV) played once at a
// volume. A clip whose file is missing plays a generated click instead, so
// sounds the content names but does not ship (the typewriter's tick) are
// still heard. With no sound device the mixer runs on SDL's "dummy" driver:
// play goes on in silence.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetFolders.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

struct Mix_Chunk;

namespace hearth::desktop {

class SoundOutput : public AudioOutput {
 public:
  explicit SoundOutput(AssetFolders folders) : folders_(std::move(folders)) {}
  ~SoundOutput() override;
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Starts SDL's audio and the mixer; with no usable device, the dummy
  // driver. False only if even that fails (then every Play is silent).
  bool Open();
  bool IsOpen() const { return open_; }
  // "pulseaudio", "alsa", "dummy"... or empty when closed.
  std::string GetDriver() const;

  void Play(const SoundClip& clip, float volume) override;
  // Channels playing now.
  int GetPlayingCount() const;
  // Names that had no file and play the click.
  const std::vector<std::string>& GetMissing() const { return missing_; }

 private:
  Mix_Chunk* Find(const std::string& name);
  AssetFolders folders_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr: plays the click
  Mix_Chunk* click_ = nullptr;
  std::vector<std::string> missing_;
  bool open_ = false;
  bool audioStarted_ = false;
};

// A short tick (a falling tone of about 25 ms) as a mono 16-bit WAV file.
std::vector<uint8_t> MakeClickWav(int sampleRate = 44100);

}  // namespace hearth::desktop
