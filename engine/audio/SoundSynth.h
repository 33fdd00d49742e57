// The game's own sounds, made from code: clicks, the typewriter key,
// footsteps, doors, the car's engine and horn, the ball kick, the crowd's
// cheer, the fail sting, the moments' chime, tick, fanfare and soft sting,
// the places' ambience and two music loops. The build
// writes them as WAV files into build/assets/sounds/ (hearth-assets), where
// the sound output finds them after content/sounds/.
//
// Every sound is mono float samples in -1..1, the same on every run (a fixed
// seed per sound). Loops (engine, ambience, music) end where they begin, so
// they repeat without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

struct SynthSound {
  std::string name;
  bool loop = false;
  std::vector<float> samples;
};

// The names the synthesiser makes, in a fixed order.
const std::vector<std::string>& SynthesisedSoundNames();
// Makes the sound of that name at `rate` samples a second; false for an unknown name.
bool SynthesiseSound(std::string_view name, int rate, SynthSound& out);

// 16-bit mono PCM WAV file bytes (samples clamped to -1..1).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate);

}  // namespace hearth
