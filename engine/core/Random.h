// Seedable random numbers (the runner's --seed). Range(int, int) draws from
// [min, max): lower bound inclusive, upper exclusive; max <= min gives min.
#pragma once

#include <cstdint>

namespace hearth {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t Next();
  int Range(int min, int maxExclusive);
  float Range(float min, float max);  // [min, max]

 private:
  uint64_t state_ = 0;
};

class Random {
 public:
  static int Range(int min, int maxExclusive);
  static float Range(float min, float max);
};

}  // namespace hearth
