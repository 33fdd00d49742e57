#include "engine/core/Random.h"

namespace hearth {

void RandomSource::Seed(uint64_t seed) {
  state_ = seed ^ 0x9E3779B97F4A7C15ull;
}

// splitmix64: small, fast and the same on every platform, so a seed replays.
uint64_t RandomSource::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int RandomSource::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Multiply-shift maps 64 random bits onto the span without modulo bias worth noting.
  unsigned __int128 product = static_cast<unsigned __int128>(Next()) * span;
  return static_cast<int>(min + static_cast<int64_t>(product >> 64));
}

float RandomSource::Range(float min, float max) {
  double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(min + (max - min) * unit);
}

}  // namespace hearth
