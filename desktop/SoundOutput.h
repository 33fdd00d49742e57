// Sound through SDL2_mixer: clips (WAV) from the asset folders (content/sounds,
// then build/assets/sounds) played once at a volume, and loops (music,
// ambience, the car's engine) that repeat until stopped, each on a channel of
// its own and read from their file a piece at a time as they play (16-bit,
// mono where the file is mono, at its own rate: a file of another form is
// held whole as 16-bit), converted to the device's format as they play,
// with a volume and a pitch that change smoothly as the game sets them (the
// engine rises with speed). A loop that stops fades out over a
// quarter second; one that starts again with the same clip before it is
// silent (the next scene's music) carries on where it was instead of
// starting over; one that starts again after it has gone silent (the
// menu's tune after a full-screen ad, while no frame runs) goes on from
// where it stopped. A clip whose file is missing plays a generated click
// instead (a missing loop is silent), so sounds the content names but does
// not ship are still heard. With no sound device the mixer runs on SDL's
// "dummy" driver: play goes on in silence.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetFolders.h"
#include "engine/core/Assets.h"
#include "engine/hub/Engine.h"

struct Mix_Chunk;

namespace hearth {
class SettingsStore;
}

namespace hearth::desktop {

// A loop's file read as it plays: where its 16-bit samples start and how
// many frames it holds. Closed with the sound.
struct LoopFile {
  int descriptor = -1;
  int64_t dataOffset = 0;
  size_t frames = 0;
  LoopFile() = default;
  LoopFile(const LoopFile&) = delete;
  LoopFile& operator=(const LoopFile&) = delete;
  ~LoopFile();
};

// A loop's sound as its file holds it: 16-bit samples, one or two channels
// (interleaved), at the file's rate; in `samples`, or read from `file` a
// piece at a time as it plays.
struct LoopSound {
  std::vector<int16_t> samples;
  int channels = 1;
  int rate = 44100;
  std::unique_ptr<LoopFile> file;
  size_t GetFrames() const {
    if (file) return file->frames;
    return channels > 0 ? samples.size() / channels : 0;
  }
};

// Reads a WAV file as a loop keeps it. 16-bit files stay as they are; other
// sample formats become 16-bit and more than two channels become two, at the
// file's rate. False (with the reason) when it cannot be read or is empty.
bool LoadLoopSound(const std::filesystem::path& file, LoopSound& sound, std::string& error);

// Opens a WAV file for a loop to read as it plays: a plain 16-bit file of one
// or two channels stays on disk and only the piece being played is held
// (a few kilobytes against megabytes for a minute of music); any other form
// is loaded whole as LoadLoopSound does. False (with the reason) as there.
bool OpenLoopSound(const std::filesystem::path& file, LoopSound& sound, std::string& error);

// Where a playing loop is and how loud, kept between mixes; for a sound read
// from its file, the piece of it read last.
struct LoopPlayhead {
  double position = 0.0;  // in the sound's frames
  float gain = 0.0f;      // the volume now
  std::vector<int16_t> piece;
  size_t pieceStart = 0, pieceFrames = 0;
};

// The frames a playhead reads from a loop's file at a time.
constexpr size_t kLoopPieceFrames = 4096;

// Writes `frames` 16-bit stereo frames at `deviceRate` of `sound` read at
// `pitch` from the playhead on (going round at the loop's end), the volume
// moving to `target` by at most `gainStep` a frame. Mono is heard on both sides.
void MixLoopSound(const LoopSound& sound, LoopPlayhead& head, float target, float gainStep,
                  float pitch, int deviceRate, int16_t* out, int frames);

class SoundOutput : public AudioOutput {
 public:
  explicit SoundOutput(AssetFolders folders);
  ~SoundOutput() override;
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Starts SDL's audio and the mixer; with no usable device, the dummy
  // driver. False only if even that fails (then every Play is silent).
  bool Open();
  bool IsOpen() const { return open_; }
  // "pulseaudio", "alsa", "dummy"... or empty when closed.
  std::string GetDriver() const;

  // The store holding the player's music and sound volumes
  // (engine/audio/PlayerVolumes.h); none: both at 100 %. A kind turned down
  // to 0 is not played at all.
  void SetPlayerVolumes(const SettingsStore* store) { volumes_ = store; }

  void Play(const SoundClip& clip, float volume) override;
  void SetLoop(uint64_t id, const SoundClip& clip, float volume, float pitch) override;
  void StopLoop(uint64_t id) override;
  // One-shot sounds playing now.
  int GetPlayingCount() const;
  // Loops playing now, those fading out included.
  int GetLoopCount() const { return static_cast<int>(loops_.size()); }
  // Where the loop `id` is, in its sound's frames (-1: not playing).
  double GetLoopPosition(uint64_t id) const;
  // Names that had no file and play the click.
  const std::vector<std::string>& GetMissing() const { return missing_; }

 private:
  struct Loop;
  Mix_Chunk* Find(const std::string& name);
  const LoopSound* FindLoop(const std::string& name);
  // A sound that cannot be had: said once on the terminal, listed in GetMissing.
  void ReportMissing(const std::string& name, const std::string& why);
  // Frees the channels of loops that have faded out.
  void Sweep();
  static void MixLoop(int channel, void* stream, int bytes, void* loop);
  AssetFolders folders_;
  std::vector<std::unique_ptr<Loop>> loops_;
  // Where each loop's clip was when it was last stopped: a loop of that clip
  // started afresh later goes on from there.
  std::unordered_map<std::string, double> stoppedAt_;
  std::vector<uint8_t> silence_;
  Mix_Chunk* silent_ = nullptr;  // what a loop's channel plays: MixLoop writes the sound
  int rate_ = 44100;
  bool loopsWork_ = false;  // the device takes 16-bit stereo
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr: plays the click
  // Kept until the output closes (the audio thread reads them); nullptr: silent.
  std::unordered_map<std::string, std::unique_ptr<LoopSound>> loopSounds_;
  Mix_Chunk* click_ = nullptr;
  std::vector<std::string> missing_;
  float PlayerVolume(const SoundClip& clip) const;
  const SettingsStore* volumes_ = nullptr;
  bool open_ = false;
  bool audioStarted_ = false;
};

// A short tick (a falling tone of about 25 ms) as a mono 16-bit WAV file.
std::vector<uint8_t> MakeClickWav(int sampleRate = 44100);

}  // namespace hearth::desktop
