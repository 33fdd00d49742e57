#include "desktop/SoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/SoundSynth.h"

namespace hearth::desktop {

namespace {

constexpr int kChannels = 16;

// No sound card and no sound server: asking ALSA would only fill the terminal with its complaints.
bool HasNoSoundDevice() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return false;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return false;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse/native", ec) ||
        std::filesystem::exists(dir / "pipewire-0", ec))
      return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> MakeClickWav(int sampleRate) {
  const int samples = sampleRate * 25 / 1000;
  std::vector<float> tick(static_cast<size_t>(samples));
  double phase = 0.0;
  for (int i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // A typewriter-like tick: a tone falling from 2.4 kHz, dying away fast.
    const double frequency = 2400.0 - 1400.0 * (static_cast<double>(i) / samples);
    phase += 2.0 * M_PI * frequency / sampleRate;
    const double envelope = std::exp(-t * 180.0) * std::min(1.0, t * 4000.0);
    tick[static_cast<size_t>(i)] = static_cast<float>(std::sin(phase) * envelope * 0.6);
  }
  return EncodeWav(tick, sampleRate);
}

SoundOutput::~SoundOutput() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    if (click_) Mix_FreeChunk(click_);
    Mix_CloseAudio();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::Open() {
  auto tryOpen = [this]() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioStarted_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioStarted_ = false;
      return false;
    }
    return true;
  };
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (!(chosen && *chosen) && HasNoSoundDevice()) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  open_ = tryOpen();
  if (!open_) {
    std::fprintf(stderr, "hearth: no sound device (%s); playing without sound\n", SDL_GetError());
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    open_ = tryOpen();
    if (!open_) return false;
  }
  Mix_AllocateChannels(kChannels);
  int frequency = 44100, channels = 2;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const std::vector<uint8_t> wav = MakeClickWav(frequency);
  click_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  return true;
}

std::string SoundOutput::GetDriver() const {
  const char* driver = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return driver ? driver : "";
}

Mix_Chunk* SoundOutput::Find(const std::string& name) {
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second ? it->second : click_;
  Mix_Chunk* chunk = nullptr;
  const std::filesystem::path file = folders_.Find("sounds", name, {".wav"});
  if (!file.empty()) {
    chunk = Mix_LoadWAV(file.c_str());
    if (!chunk)
      std::fprintf(stderr, "hearth: sound %s cannot be read (%s); playing a click\n", file.c_str(),
                   Mix_GetError());
  } else {
    std::fprintf(stderr, "hearth: sound '%s' not found in %s; playing a click\n", name.c_str(),
                 folders_.Describe("sounds").c_str());
  }
  if (!chunk) missing_.push_back(name);
  chunks_.emplace(name, chunk);
  return chunk ? chunk : click_;
}

void SoundOutput::Play(const SoundClip& clip, float volume) {
  if (!open_) return;
  Mix_Chunk* chunk = clip.IsSet() ? Find(clip.name) : click_;
  if (!chunk) return;
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) channel = Mix_GroupOldest(-1);  // all busy: the oldest sound gives way
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  Mix_Volume(channel,
             static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  Mix_PlayChannel(channel, chunk, 0);
}

int SoundOutput::GetPlayingCount() const {
  return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace hearth::desktop
