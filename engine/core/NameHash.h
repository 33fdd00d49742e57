// A name's 32-bit FNV-1a hash: a seed drawn from names, the same on every
// machine and in every run. Parts hash as one text when chained:
// NameHash(b, NameHash(a)) == NameHash(a + b).
#pragma once

#include <cstdint>
#include <string_view>

namespace hearth {

constexpr uint32_t kNameHashStart = 2166136261u;

inline uint32_t NameHash(std::string_view text, uint32_t h = kNameHashStart) {
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace hearth
