// Clamps for values from content and scripts that read NaN as the low end.
// (`std::max(x, lo)` and `std::clamp` pass a NaN on unchanged.)
#pragma once

namespace hearth {

// x, or lo when x is below lo or NaN.
inline float AtLeast(float x, float lo) {
  return x >= lo ? x : lo;
}

// x limited to [lo, hi]; NaN reads as lo.
inline float Between(float x, float lo, float hi) {
  return x >= lo ? (x <= hi ? x : hi) : lo;
}

}  // namespace hearth
