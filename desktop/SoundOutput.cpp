/*
 * Plays one-shot sounds and looping sounds through SDL_mixer, on separate channels. A one-shot is
 * a whole chunk the mixer plays by itself; a loop's channel plays a silent chunk, and an effect
 * callback on the audio thread replaces that silence with the loop's own samples, pitch and
 * gliding volume. The game's thread steers a loop through atomics, and stopping one only starts
 * its fade: a later sweep frees the channel. Open must succeed before anything is heard; until
 * then Play, SetLoop and GetPlayingCount return early.
 */
#include "desktop/SoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/SoundSynth.h"
#include "engine/audio/PlayerVolumes.h"

namespace hearth::desktop {

namespace {

constexpr int kChannels = 16;  // one-shot sounds (group 1)
constexpr int kLoops = 8;      // channels 0..7: one loop each
// The time for a full change from 0 to 1; a change of half the volume takes half as long.
constexpr float kFadeSeconds = 0.25f;

// No sound card and no sound server: asking ALSA would only fill the terminal with its complaints.
bool HasNoSoundDevice() {
#if defined(__EMSCRIPTEN__)
  return false;  // a page always has the browser's sound
#endif
  // With an error code, a path that cannot be looked at counts as absent instead of throwing.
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
    // The phase is summed step by step because the frequency changes: taking the sine of frequency
    // times time would make the tone fall twice as far.
    phase += 2.0 * M_PI * frequency / sampleRate;
    // Rises over the first quarter of a millisecond, so the start is no hard step, and has decayed
    // to about 1% at the end.
    const double envelope = std::exp(-t * 180.0) * std::min(1.0, t * 4000.0);
    tick[static_cast<size_t>(i)] = static_cast<float>(std::sin(phase) * envelope * 0.6);
  }
  return EncodeWav(tick, sampleRate);
}

SoundOutput::SoundOutput(AssetFolders folders) : folders_(std::move(folders)) {}

// The order matters. The effects hold bare pointers to the loops, so channels are halted and
// effects removed before loops_ is cleared, and the loops point into loopSounds_, which therefore
// goes after them. A null chunk in chunks_ marks a name that failed to load.
SoundOutput::~SoundOutput() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (int c = 0; c < kLoops; ++c) Mix_UnregisterAllEffects(c);
    loops_.clear();
    if (silent_) Mix_FreeChunk(silent_);
    for (auto& [name, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    loopSounds_.clear();
    if (click_) Mix_FreeChunk(click_);
    Mix_CloseAudio();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tries the real driver, then SDL's dummy one, and returns true for either: on the dummy, sounds
// still run their course unheard. A false return leaves open_ false.
bool SoundOutput::Open() {
  auto tryOpen = [this]() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioStarted_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      // Undone so that the second attempt initialises audio afresh and picks up the changed driver
      // variable.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioStarted_ = false;
      return false;
    }
    return true;
  };
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  // A driver named in the environment is respected here; it is replaced only once opening it has
  // failed.
  if (!(chosen && *chosen) && HasNoSoundDevice()) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  open_ = tryOpen();
  if (!open_) {
    std::fprintf(stderr, "hearth: no sound device (%s); playing without sound\n", SDL_GetError());
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    open_ = tryOpen();
    if (!open_) return false;
  }
  Mix_AllocateChannels(kLoops + kChannels);
  // Channels 0 to 7 are kept for loops, and 8 to 23 form group 1, where Play looks for room.
  Mix_ReserveChannels(kLoops);
  Mix_GroupChannels(kLoops, kLoops + kChannels - 1, 1);
  int frequency = 44100, channels = 2;
  Uint16 format = 0;
  // The device may run at another rate or format than was asked for, and both the loops' step and
  // the click are made for what it really has.
  Mix_QuerySpec(&frequency, &format, &channels);
  rate_ = frequency;
  // MixLoop writes interleaved 16-bit stereo straight into the stream, so in any other format
  // loops are left out while one-shots still play.
  loopsWork_ = format == AUDIO_S16SYS && channels == 2;
  silence_.assign(4096, 0);
  // The chunk points into silence_ without copying it, so that vector must stay as it is while
  // silent_ is in use.
  silent_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
  const std::vector<uint8_t> wav = MakeClickWav(frequency);
  click_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  return true;
}

// Gives "dummy" after the fallback and an empty string when nothing is open.
std::string SoundOutput::GetDriver() const {
  const char* driver = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return driver ? driver : "";
}

// Prints the first reason for a name and drops later ones. One-shots and loops share the list, so
// a name missing as both is reported once.
void SoundOutput::ReportMissing(const std::string& name, const std::string& why) {
  if (std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return;
  std::fprintf(stderr, "hearth: %s\n", why.c_str());
  missing_.push_back(name);
}

// A failed name is stored as null, so the disk is searched once per name and later calls go
// straight to the click. The chunk stays owned by chunks_; the result is null only if the click
// itself could not be made.
Mix_Chunk* SoundOutput::Find(const std::string& name) {
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second ? it->second : click_;
  Mix_Chunk* chunk = nullptr;
  const std::filesystem::path file = folders_.Find("sounds", name, {".wav"});
  if (!file.empty()) {
    chunk = Mix_LoadWAV(file.c_str());
    // The mixer converts into a buffer a few times the converted sound's
    // size (room for its steps) and keeps it: give the rest back.
    if (chunk && chunk->allocated && chunk->alen > 0)
      if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen))
        chunk->abuf = static_cast<Uint8*>(fitted);
    if (!chunk)
      ReportMissing(name, "sound " + file.string() + " cannot be read (" + Mix_GetError() +
                              "); playing a click");
  } else {
    ReportMissing(name, "sound '" + name + "' not found in " + folders_.Describe("sounds") +
                            "; playing a click");
  }
  chunks_.emplace(name, chunk);
  return chunk ? chunk : click_;
}

// Caches like Find, but a failure gives null, since a click repeated as a loop would be worse than
// silence. The sounds sit behind unique_ptr, so a pointer handed to a Loop stays good while the
// map grows.
const LoopSound* SoundOutput::FindLoop(const std::string& name) {
  auto it = loopSounds_.find(name);
  if (it != loopSounds_.end()) return it->second.get();
  std::unique_ptr<LoopSound> sound;
  const std::filesystem::path file = folders_.Find("sounds", name, {".wav"});
  if (!file.empty()) {
    sound = std::make_unique<LoopSound>();
    std::string error;
    if (!OpenLoopSound(file, *sound, error)) {
      sound.reset();
      ReportMissing(name, "sound " + file.string() + " cannot be read (" + error +
                              "); the loop is silent");
    }
  } else {
    ReportMissing(name, "sound '" + name + "' not found in " + folders_.Describe("sounds") +
                            "; the loop is silent");
  }
  return loopSounds_.emplace(name, std::move(sound)).first->second.get();
}

// Reads the whole file into memory as 16-bit samples of one or two channels. The file's own rate
// is kept, as MixLoopSound resamples while it plays. The sound is changed only on success; on
// failure the reason is in error.
bool LoadLoopSound(const std::filesystem::path& file, LoopSound& sound, std::string& error) {
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &data, &length)) {
    error = SDL_GetError();
    return false;
  }
  // Frees SDL's buffer on every way out below; pcm may point into it until the final copy.
  struct Free {
    Uint8*& data;
    ~Free() { SDL_FreeWAV(data); }
  } freeData{data};
  const int channels = std::min<int>(wav.channels, 2);
  std::vector<Uint8> converted;
  const Uint8* pcm = data;
  size_t bytes = length;
  if (wav.format != AUDIO_S16SYS || wav.channels != channels) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                          static_cast<Uint8>(channels), wav.freq) < 0) {
      error = SDL_GetError();
      return false;
    }
    // SDL converts in place, so the buffer must hold the largest step of the work, not just the
    // input: 8-bit samples double in size on their way to 16.
    converted.resize(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), data, length);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return false;
    }
    pcm = converted.data();
    bytes = static_cast<size_t>(cvt.len_cvt);
  }
  // Whole frames only; an odd rest is dropped. Two are the least that can be blended into each
  // other.
  const size_t frames = bytes / (2 * static_cast<size_t>(channels));
  if (frames < 2 || wav.freq <= 0) {
    error = "no sound in it";
    return false;
  }
  sound.channels = channels;
  sound.rate = wav.freq;
  sound.samples.resize(frames * static_cast<size_t>(channels));
  std::memcpy(sound.samples.data(), pcm, sound.samples.size() * sizeof(int16_t));
  return true;
}

// Because the file closes itself, OpenPlainWav can give up at any step by returning null.
LoopFile::~LoopFile() {
  if (descriptor >= 0) close(descriptor);
}

namespace {

// The lowest byte comes first: 44 AC 00 00 in hexadecimal gives 0xAC44, or 44100. Takes four bytes
// at most.
uint32_t LittleEndian(const uint8_t* b, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[i]) << (8 * i);
  return v;
}

// Reads exactly the bytes asked for, going on after short reads and interrupted calls; reaching
// the end early is a failure, and the buffer may then be partly filled. pread leaves the file's
// own position alone, so several playheads can share a descriptor.
bool ReadAt(int descriptor, int64_t offset, void* into, size_t bytes) {
  auto* to = static_cast<uint8_t*>(into);
  while (bytes > 0) {
    const ssize_t got = pread(descriptor, to, bytes, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    offset += got;
    bytes -= static_cast<size_t>(got);
  }
  return true;
}

// The file as a loop reads it as it plays: plain 16-bit PCM of one or two
// channels, little-endian as the machine is. Null for any other form.
std::unique_ptr<LoopFile> OpenPlainWav(const std::filesystem::path& path, int& channels,
                                       int& rate) {
  // Samples go from disk into int16_t unchanged, so the machine's byte order must be the file's.
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return nullptr;
  auto file = std::make_unique<LoopFile>();
  file->descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->descriptor < 0) return nullptr;
  struct stat info{};
  if (fstat(file->descriptor, &info) != 0) return nullptr;
  const int64_t size = info.st_size;
  uint8_t riff[12];
  if (!ReadAt(file->descriptor, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return nullptr;
  bool plain = false;
  // Walks the chunks after the 12-byte header. A 16-byte "fmt " chunk at 12 puts the next one at
  // 36, and if that is "data", its samples start at 44.
  for (int64_t at = 12; at + 8 <= size;) {
    uint8_t chunk[8];
    if (!ReadAt(file->descriptor, at, chunk, sizeof chunk)) return nullptr;
    const int64_t length = LittleEndian(chunk + 4, 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t form[16];
      if (length < 16 || !ReadAt(file->descriptor, at + 8, form, sizeof form)) return nullptr;
      const uint32_t tag = LittleEndian(form, 2), bits = LittleEndian(form + 14, 2);
      channels = static_cast<int>(LittleEndian(form + 2, 2));
      rate = static_cast<int>(LittleEndian(form + 4, 4));
      plain = tag == 1 && bits == 16 && (channels == 1 || channels == 2) && rate > 0;
      if (!plain) return nullptr;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!plain) return nullptr;  // the form comes first in a file SDL reads too
      const int64_t held = std::min(length, size - (at + 8));  // a cut-short file: what is there
      file->dataOffset = at + 8;
      file->frames = static_cast<size_t>(std::max<int64_t>(held, 0)) / (2 * static_cast<size_t>(channels));
      return file->frames >= 2 ? std::move(file) : nullptr;
    }
    // Chunks of odd length are followed by a padding byte; without skipping it, every later header
    // would be read one byte off.
    at += 8 + length + (length & 1);
  }
  return nullptr;
}

// Reads the piece of a loop's file from `frame` on into the playhead; what
// cannot be read (the file gone bad) is silence.
void ReadPiece(const LoopSound& sound, LoopPlayhead& head, size_t frame) {
  const size_t stride = static_cast<size_t>(sound.channels);
  if (head.piece.size() < kLoopPieceFrames * stride) head.piece.resize(kLoopPieceFrames * stride);
  // The last piece is shorter. The frame must lie inside the sound, or this unsigned subtraction
  // would wrap round.
  const size_t count = std::min(kLoopPieceFrames, sound.file->frames - frame);
  const size_t bytes = count * stride * sizeof(int16_t);
  if (!ReadAt(sound.file->descriptor,
              sound.file->dataOffset + static_cast<int64_t>(frame * stride * sizeof(int16_t)),
              head.piece.data(), bytes))
    std::fill(head.piece.begin(), head.piece.begin() + static_cast<ptrdiff_t>(count * stride),
              int16_t{0});
  // Set even after a failed read, so a bad file is not asked again for each frame of the piece.
  head.pieceStart = frame;
  head.pieceFrames = count;
}

}  // namespace

// Prefers to leave plain files on disk and falls back to loading the rest into memory. Either file
// or samples is filled, never both, and MixLoopSound chooses its source by whether file is set.
bool OpenLoopSound(const std::filesystem::path& file, LoopSound& sound, std::string& error) {
  int channels = 1, rate = 44100;
  if (auto plain = OpenPlainWav(file, channels, rate)) {
    sound.samples.clear();
    sound.channels = channels;
    sound.rate = rate;
    sound.file = std::move(plain);
    return true;
  }
  sound.file.reset();
  return LoadLoopSound(file, sound, error);
}

// Fills stereo output by stepping through the sound at a fractional position and blending
// neighbouring frames. A 22050 Hz sound at pitch 1 on a 44100 Hz device moves 0.5 frames a step,
// so every other output frame is a midpoint. Position and gain carry on in the playhead from one
// buffer to the next.
void MixLoopSound(const LoopSound& sound, LoopPlayhead& head, float target, float gainStep,
                  float pitch, int deviceRate, int16_t* out, int frames) {
  const size_t length = sound.GetFrames();
  if (length == 0 || deviceRate <= 0) {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, int16_t{0});
    return;
  }
  const double step = static_cast<double>(pitch) * sound.rate / deviceRate;
  const double end = static_cast<double>(length);
  const size_t stride = static_cast<size_t>(sound.channels);
  const size_t right = sound.channels > 1 ? 1 : 0;  // mono: the same sample on both sides
  // The frame's samples, from memory or from the piece of the file read last.
  auto frameAt = [&](size_t frame) -> const int16_t* {
    if (!sound.file) return sound.samples.data() + frame * stride;
    if (frame < head.pieceStart || frame >= head.pieceStart + head.pieceFrames)
      ReadPiece(sound, head, frame);
    return head.piece.data() + (frame - head.pieceStart) * stride;
  };
  float gain = head.gain;
  double position = head.position;
  while (position >= end) position -= end;
  for (int i = 0; i < frames; ++i) {
    // The gain moves by at most gainStep a frame, so a change of volume makes no click.
    gain += std::clamp(target - gain, -gainStep, gainStep);
    const size_t a = static_cast<size_t>(position);
    // After the last frame comes the first, so the seam of the loop is blended like any other
    // place.
    const size_t b = a + 1 < length ? a + 1 : 0;
    const float t = static_cast<float>(position - static_cast<double>(a));
    const int16_t* sa = frameAt(a);
    // Copied before the next frame is fetched: that fetch may load another piece over the one sa
    // points into.
    const int16_t from[2] = {sa[0], sa[right]};
    const int16_t* sb = frameAt(b);
    const int16_t to[2] = {sb[0], sb[right]};
    for (int c = 0; c < 2; ++c) {
      const float v = from[c] * (1.0f - t) + to[c] * t;
      out[i * 2 + c] = static_cast<int16_t>(std::clamp(v * gain, -32768.0f, 32767.0f));
    }
    position += step;
    while (position >= end) position -= end;
  }
  head.gain = gain;
  head.position = position;
}

// Without player volumes, sounds keep the volume the game gave them.
float SoundOutput::PlayerVolume(const SoundClip& clip) const {
  return volumes_ ? PlayerVolumeFor(*volumes_, clip) : 1.0f;
}

void SoundOutput::Play(const SoundClip& clip, float volume) {
  if (!open_) return;
  volume *= PlayerVolume(clip);
  if (volume <= 0.0f) return;  // turned off: nothing reaches the mixer
  Mix_Chunk* chunk = clip.IsSet() ? Find(clip.name) : click_;
  if (!chunk) return;
  int channel = Mix_GroupAvailable(1);
  if (channel < 0) channel = Mix_GroupOldest(1);  // all busy: the oldest sound gives way
  if (channel < 0) return;
  // Halted before the volume is set, so the sound being cut off is not heard at the new one's
  // volume.
  Mix_HaltChannel(channel);
  Mix_Volume(channel,
             static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  Mix_PlayChannel(channel, chunk, 0);
}

// Counts one-shots only: loop channels play their silent chunk without end and would always be
// counted.
int SoundOutput::GetPlayingCount() const {
  if (!open_) return 0;
  int playing = 0;
  for (int c = kLoops; c < kLoops + kChannels; ++c) playing += Mix_Playing(c);
  return playing;
}

// Shared by two threads. The game's thread writes target and pitch, the audio thread owns head and
// publishes position and gain from it, and sound, deviceRate and step are fixed before the effect
// is registered. The effect keeps this object's address, so it must not move.
struct SoundOutput::Loop {
  uint64_t id = 0;  // 0: fading out, nobody's any more
  std::string clip;
  int channel = -1;
  const LoopSound* sound = nullptr;
  int deviceRate = 44100;
  std::atomic<float> target{0.0f};  // the volume the game asks for
  std::atomic<float> pitch{1.0f};
  std::atomic<float> gain{0.0f};  // the volume now, moving to `target` (audio thread)
  std::atomic<double> position{0.0};  // in the sound's frames (written by the audio thread)
  LoopPlayhead head;              // where it is, and the piece of its file read (audio thread)
  float step = 0.0f;              // gain change a frame
};

// The audio thread fills a loop's channel: the sound read at its pitch, the
// volume gliding to where the game wants it.
void SoundOutput::MixLoop(int, void* stream, int bytes, void* data) {
  Loop& loop = *static_cast<Loop*>(data);
  // Four bytes make a frame, two channels of 16 bits: a 4096-byte buffer holds 1024 frames.
  MixLoopSound(*loop.sound, loop.head, loop.target.load(), loop.step, loop.pitch.load(),
               loop.deviceRate, static_cast<int16_t*>(stream), bytes / 4);
  loop.position.store(loop.head.position);
  loop.gain.store(loop.head.gain);
}

// Gives the place reached at the end of the last filled buffer, in frames of the sound, or -1 if
// no loop has this id; a loop that is fading out has already lost its id.
double SoundOutput::GetLoopPosition(uint64_t id) const {
  for (const auto& loop : loops_)
    if (loop->id == id) return loop->position.load();
  return -1.0;
}

// Frees loops that are both given up and faded out. It runs from SetLoop and StopLoop, so a silent
// loop may hold its channel until the next such call.
void SoundOutput::Sweep() {
  for (auto it = loops_.begin(); it != loops_.end();) {
    Loop& loop = **it;
    if (loop.id != 0 || loop.gain.load() > 0.0001f) {
      ++it;
      continue;
    }
    Mix_HaltChannel(loop.channel);  // waits for the audio thread: the loop is no longer read
    Mix_UnregisterAllEffects(loop.channel);
    it = loops_.erase(it);
  }
}

// Can be called again and again for the same id: a running loop just takes the new volume and
// pitch. Otherwise a fading loop of the same clip is taken over, and only then is a new one
// started.
void SoundOutput::SetLoop(uint64_t id, const SoundClip& clip, float volume, float pitch) {
  if (!open_ || !loopsWork_ || !clip.IsSet()) return;
  // Turned off by the player, the loop leaves the mixer (and comes back when turned up).
  const float player = PlayerVolume(clip);
  if (player <= 0.0f) {
    StopLoop(id);
    return;
  }
  volume *= player;
  // Done before the search, so that channels whose loops have faded out are free again.
  Sweep();
  const float v = std::clamp(volume, 0.0f, 1.0f), p = std::clamp(pitch, 0.25f, 4.0f);
  auto mine = std::find_if(loops_.begin(), loops_.end(), [&](auto& l) { return l->id == id; });
  if (mine == loops_.end())  // the same music in the next scene goes on where it was
    mine = std::find_if(loops_.begin(), loops_.end(),
                        [&](auto& l) { return l->id == 0 && l->clip == clip.name; });
  if (mine != loops_.end()) {
    (*mine)->id = id;
    (*mine)->target.store(v);
    (*mine)->pitch.store(p);
    return;
  }
  const LoopSound* sound = FindLoop(clip.name);
  if (!sound) return;  // a missing loop stays silent
  int channel = -1;
  for (int c = 0; c < kLoops && channel < 0; ++c)
    if (std::none_of(loops_.begin(), loops_.end(), [&](auto& l) { return l->channel == c; }))
      channel = c;
  if (channel < 0) return;  // every loop channel busy
  auto loop = std::make_unique<Loop>();
  loop->id = id;
  loop->clip = clip.name;
  loop->channel = channel;
  loop->sound = sound;
  loop->deviceRate = rate_;
  loop->target.store(v);
  loop->pitch.store(p);
  // Music stopped earlier (its scene ended under a full-screen ad, or the
  // player went to play and came back) goes on from where it stopped.
  if (auto kept = stoppedAt_.find(clip.name); kept != stoppedAt_.end()) {
    // A place beyond the sound's end starts it from the beginning.
    loop->head.position = kept->second < static_cast<double>(sound->GetFrames()) ? kept->second : 0.0;
    loop->position.store(loop->head.position);
    stoppedAt_.erase(kept);
  }
  // At 44100 Hz this is 1/11025, so silence to full volume takes 11025 frames.
  loop->step = 1.0f / (kFadeSeconds * static_cast<float>(rate_));
  if (sound->file)  // the audio thread need not allocate
    loop->head.piece.resize(kLoopPieceFrames * static_cast<size_t>(sound->channels));
  // The mixer's own volume stays at full, leaving the gain in MixLoop as the only one applied.
  Mix_Volume(channel, MIX_MAX_VOLUME);
  // Registered before the channel starts, so the first buffer already comes from the loop. The
  // bare pointer stays good when the unique_ptr moves into loops_.
  Mix_RegisterEffect(channel, &SoundOutput::MixLoop, nullptr, loop.get());
  Mix_PlayChannel(channel, silent_, -1);
  loops_.push_back(std::move(loop));
}

// Lets the loop fade instead of cutting it: the audio thread glides to 0 while SetLoop may still
// take the loop over by clip. The place is noted at the time of the call, before the fade, so a
// later start repeats up to a quarter of a second.
void SoundOutput::StopLoop(uint64_t id) {
  for (auto& loop : loops_)
    if (loop->id == id) {
      stoppedAt_[loop->clip] = loop->position.load();
      loop->id = 0;
      loop->target.store(0.0f);
    }
  Sweep();
}

}  // namespace hearth::desktop
