// The surface textures' drawing: tileable noise, and one function a texture
// that lays its pattern out in the unit square (u right, v down) and gives
// each pixel's colour (sRGB, 0..1).
#include "engine/render/textures/SurfaceTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace hearth {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// A number 0..1 for a lattice point, the same on every platform.
float Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Smooth value noise 0..1 with `period` cells across the unit square, which
// wraps at its edges (so the texture tiles).
float Noise(float u, float v, int periodU, int periodV, uint32_t seed) {
  const float x = u * static_cast<float>(periodU), y = v * static_cast<float>(periodV);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const int xa = Wrap(x0, periodU), ya = Wrap(y0, periodV);
  const int xb = xa + 1 == periodU ? 0 : xa + 1, yb = ya + 1 == periodV ? 0 : ya + 1;
  const float aa = Hash(xa, ya, seed), ba = Hash(xb, ya, seed);
  const float ab = Hash(xa, yb, seed), bb = Hash(xb, yb, seed);
  const float top = aa + (ba - aa) * fx;
  const float bottom = ab + (bb - ab) * fx;
  return top + (bottom - top) * fy;
}

// Octaves of noise from `period` cells up, each twice as fine and half as strong: 0..1.
float Fractal(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(u, v, period << o, period << o, seed + static_cast<uint32_t>(o) * 101u) * amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
  }
  return sum / weight;
}

// Distance (in the unit square's units) from (u, v) to the nearest line of a
// grid of `n` cells along that axis.
float ToGridLine(float t, int n) {
  const float cell = t * static_cast<float>(n);
  const float f = cell - std::floor(cell);
  return std::min(f, 1.0f - f) / static_cast<float>(n);
}

constexpr float kPixel = 1.0f / kSurfaceTextureSize;

// A joint: 0 on the line, 1 from about a pixel and a half away.
float Joint(float distance, float pixels = 1.2f) {
  return std::clamp(distance / (kPixel * pixels) - 0.3f, 0.0f, 1.0f);
}

// --- the textures ----------------------------------------------------------

// Boards 0.2 m wide along u, each about a metre long, their joints
// staggered row to row, the grain running along them.
Rgb Floorboards(float u, float v) {
  constexpr int kRows = 10;
  const int row = std::min(static_cast<int>(v * kRows), kRows - 1);
  const float offset = Hash(row, 0, 7);
  const float along = u * 2.0f + offset;  // two boards a row
  const int board = static_cast<int>(std::floor(along));
  const float tone = Hash(Wrap(board, 2), row, 11);
  Rgb wood = Mix({0.66f, 0.47f, 0.3f}, {0.8f, 0.61f, 0.4f}, tone);
  const float grain = Noise(u + tone, v, 3, kRows * 12, 13u + static_cast<uint32_t>(row));
  const float fine = Noise(u, v, 24, kRows * 40, 17);
  wood = Scale(wood, 0.86f + 0.16f * grain + 0.06f * fine);
  const float acrossJoint = ToGridLine(v, kRows);
  const float f = along - std::floor(along);
  const float alongJoint = std::min(f, 1.0f - f) / 2.0f;
  return Scale(wood, 0.55f + 0.45f * Joint(std::min(acrossJoint, alongJoint)));
}

// Square tiles `n` a side, `a` and `b` in a chequer (or `b` now and then
// when `scatter` is set), with grout between them.
Rgb Tiles(float u, float v, int n, Rgb a, Rgb b, Rgb grout, bool scatter, uint32_t seed) {
  const int i = std::min(static_cast<int>(u * n), n - 1), j = std::min(static_cast<int>(v * n), n - 1);
  const bool second = scatter ? Hash(i, j, seed) < 0.18f : (i + j) % 2 == 1;
  Rgb tile = second ? b : a;
  tile = Scale(tile, 0.96f + 0.06f * Hash(i, j, seed + 1) + 0.03f * Noise(u, v, 16, 16, seed));
  // A little light along each tile's top edge, a little shade along its bottom.
  const float inV = v * n - static_cast<float>(j);
  tile = Scale(tile, 1.0f + 0.05f * (0.5f - inV));
  return Mix(grout, tile, Joint(std::min(ToGridLine(u, n), ToGridLine(v, n)), 1.6f));
}

Rgb Carpet(float u, float v, Rgb colour, uint32_t seed) {
  const float tufts = Noise(u, v, 128, 128, seed);
  const float pile = Fractal(u, v, 8, 3, seed + 5);
  return Scale(colour, 0.84f + 0.16f * tufts + 0.12f * pile);
}

Rgb StripedPaper(float u, float v) {
  const Rgb cream{0.98f, 0.94f, 0.8f}, butter{0.96f, 0.87f, 0.6f};
  const float s = u * 4.0f - std::floor(u * 4.0f);
  Rgb c = s < 0.5f ? butter : cream;
  if (std::abs(s - 0.75f) < 0.02f) c = Scale(butter, 0.9f);  // a thin line in each pale stripe
  return Scale(c, 0.97f + 0.03f * Noise(u, v, 32, 32, 21));
}

// A trellis of thin lines across each other, a dot where they meet.
Rgb TrellisPaper(float u, float v) {
  const Rgb ground{0.62f, 0.72f, 0.58f}, line{0.82f, 0.88f, 0.76f};
  const float a = ToGridLine(u + v, 6), b = ToGridLine(u - v + 1.0f, 6);
  float ink = 1.0f - Joint(std::min(a, b), 1.4f);
  const float du = ToGridLine(u, 6), dv = ToGridLine(v, 6);
  ink = std::max(ink, std::hypot(du, dv) < 0.018f ? 1.0f : 0.0f);
  return Scale(Mix(ground, line, ink), 0.97f + 0.04f * Noise(u, v, 32, 32, 23));
}

// Flowers (five petals round a heart, a leaf beside) in a half-drop repeat.
Rgb FloralPaper(float u, float v) {
  const Rgb ground{0.86f, 0.7f, 0.7f}, petal{0.96f, 0.9f, 0.88f}, heart{0.78f, 0.56f, 0.36f},
      leaf{0.55f, 0.66f, 0.5f};
  constexpr int kN = 4;
  Rgb c = ground;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const float cu = std::floor(u * kN) + static_cast<float>(dx) + 0.5f;
      const float shift = Wrap(static_cast<int>(std::floor(u * kN)) + dx, 2) == 1 ? 0.5f : 0.0f;
      const float cv = std::floor(v * kN - shift) + static_cast<float>(dy) + 0.5f + shift;
      const float x = u * kN - cu, y = v * kN - cv;
      const float r = std::hypot(x, y);
      if (r < 0.07f) return heart;
      if (r < 0.31f && r < 0.22f + 0.09f * std::cos(std::atan2(y, x) * 5.0f)) return petal;
      // A leaf to the lower right of each flower.
      const float lx = x - 0.22f, ly = y - 0.2f;
      if (std::hypot(lx * 1.8f, ly) < 0.08f) c = leaf;
    }
  return Scale(c, 0.97f + 0.03f * Noise(u, v, 32, 32, 29));
}

// Stars and dots scattered over a sky blue.
Rgb StarryPaper(float u, float v) {
  const Rgb ground{0.55f, 0.72f, 0.9f}, star{0.98f, 0.86f, 0.38f}, dot{0.95f, 0.97f, 1.0f};
  constexpr int kN = 6;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const int i = static_cast<int>(std::floor(u * kN)) + dx;
      const int j = static_cast<int>(std::floor(v * kN)) + dy;
      const float cu = static_cast<float>(i) + 0.25f + 0.5f * Hash(Wrap(i, kN), Wrap(j, kN), 31);
      const float cv = static_cast<float>(j) + 0.25f + 0.5f * Hash(Wrap(i, kN), Wrap(j, kN), 37);
      const float x = u * kN - cu, y = v * kN - cv;
      const float r = std::hypot(x, y);
      if (Wrap(i + j, 2) == 0) {
        // A five-pointed star: its edge comes in between the points.
        if (r < 0.23f) {
          const float point = std::abs(std::cos(std::atan2(y, x) * 2.5f));
          if (r < 0.13f + 0.1f * point * point * point) return star;
        }
      } else if (r < 0.07f) {
        return dot;
      }
    }
  return Scale(ground, 0.97f + 0.04f * Noise(u, v, 32, 32, 41));
}

Rgb Plaster(float u, float v) {
  const float mottle = Fractal(u, v, 4, 4, 43);
  return Scale({0.93f, 0.91f, 0.86f}, 0.93f + 0.1f * mottle);
}

Rgb Render(float u, float v) {
  const float grit = Noise(u, v, 128, 128, 47), patch = Fractal(u, v, 3, 3, 53);
  return Scale({0.9f, 0.86f, 0.76f}, 0.84f + 0.1f * grit + 0.12f * patch);
}

// Bricks 0.25 m by 0.083 m in stretcher bond, each of its own shade.
Rgb Brick(float u, float v) {
  constexpr int kCourses = 12, kAcross = 4;
  const int course = std::min(static_cast<int>(v * kCourses), kCourses - 1);
  const float along = u * kAcross + (course % 2 == 1 ? 0.5f : 0.0f);
  const int brick = static_cast<int>(std::floor(along));
  const float tone = Hash(Wrap(brick, kAcross), course, 59);
  Rgb c = Mix({0.62f, 0.3f, 0.22f}, {0.78f, 0.44f, 0.32f}, tone);
  if (Hash(Wrap(brick, kAcross), course, 61) < 0.12f) c = Scale(c, 0.8f);
  c = Scale(c, 0.9f + 0.14f * Noise(u, v, 64, 64, 67));
  const float f = along - std::floor(along);
  const float joint = std::min(ToGridLine(v, kCourses), std::min(f, 1 - f) / kAcross);
  return Mix({0.78f, 0.76f, 0.72f}, c, Joint(joint, 2.0f));
}

// Roof tiles: rows of five tiles a metre, each row's lower edge in shade
// under the row above, the rows offset by half a tile.
Rgb RoofTiles(float u, float v) {
  constexpr int kRows = 5, kAcross = 5;
  const int row = std::min(static_cast<int>(v * kRows), kRows - 1);
  const float along = u * kAcross + (row % 2 == 1 ? 0.5f : 0.0f);
  const int tile = static_cast<int>(std::floor(along));
  const float tone = Hash(Wrap(tile, kAcross), row, 71);
  Rgb c = Mix({0.58f, 0.26f, 0.2f}, {0.72f, 0.36f, 0.26f}, tone);
  const float down = v * kRows - static_cast<float>(row);  // 0 top of the row, 1 its lower edge
  c = Scale(c, 1.08f - 0.3f * down * down);
  const float f = along - std::floor(along);
  c = Scale(c, 0.6f + 0.4f * Joint(std::min(f, 1 - f) / kAcross, 1.5f));
  return Scale(c, 0.92f + 0.1f * Noise(u, v, 48, 48, 73));
}

Rgb Grass(float u, float v, float stripe) {
  const float clumps = Fractal(u, v, 6, 3, 79), blades = Noise(u, v, 160, 160, 83);
  Rgb c = Mix({0.32f, 0.5f, 0.24f}, {0.46f, 0.66f, 0.32f}, clumps);
  c = Mix(c, {0.6f, 0.62f, 0.36f}, std::max(0.0f, blades - 0.8f) * 2.0f);  // a few dry blades
  return Scale(c, (0.9f + 0.16f * blades) * stripe);
}

// The pitch: grass mown in stripes, two across a copy.
Rgb Pitch(float u, float v) { return Grass(u, v, u < 0.5f ? 1.05f : 0.9f); }

Rgb Asphalt(float u, float v) {
  const float stones = Noise(u, v, 192, 192, 89), wear = Fractal(u, v, 3, 3, 97);
  Rgb c = Scale({0.36f, 0.36f, 0.38f}, 0.8f + 0.2f * wear);
  if (stones > 0.78f) c = Scale(c, 1.25f);
  if (stones < 0.18f) c = Scale(c, 0.8f);
  return c;
}

// Slabs 0.6 m square, each its own shade, a dark joint between them.
Rgb Paving(float u, float v) {
  constexpr int kN = 2;
  const int i = std::min(static_cast<int>(u * kN), kN - 1), j = std::min(static_cast<int>(v * kN), kN - 1);
  Rgb c = Scale({0.74f, 0.72f, 0.68f}, 0.92f + 0.12f * Hash(i, j, 101));
  c = Scale(c, 0.9f + 0.1f * Noise(u, v, 64, 64, 103) + 0.06f * Fractal(u, v, 4, 2, 107));
  return Mix({0.42f, 0.41f, 0.4f}, c, Joint(std::min(ToGridLine(u, kN), ToGridLine(v, kN)), 1.8f));
}

struct Entry {
  SurfaceTextureInfo info;
  std::function<Rgb(float, float)> draw;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> kEntries = [] {
    const Rgb white{0.95f, 0.95f, 0.94f}, aqua{0.62f, 0.8f, 0.84f}, grout{0.7f, 0.7f, 0.68f};
    return std::vector<Entry>{
        {{"surface_floorboards", 2.0f}, Floorboards},
        {{"surface_tiles_kitchen", 1.2f},
         [=](float u, float v) { return Tiles(u, v, 4, white, {0.82f, 0.83f, 0.84f}, grout, false, 3); }},
        {{"surface_tiles_bathroom", 0.6f},
         [=](float u, float v) { return Tiles(u, v, 6, white, aqua, grout, true, 5); }},
        {{"surface_carpet", 1.0f}, [](float u, float v) { return Carpet(u, v, {0.8f, 0.78f, 0.74f}, 109); }},
        {{"surface_wallpaper_stripes", 1.0f}, StripedPaper},
        {{"surface_wallpaper_trellis", 1.0f}, TrellisPaper},
        {{"surface_wallpaper_floral", 1.0f}, FloralPaper},
        {{"surface_wallpaper_stars", 1.2f}, StarryPaper},
        {{"surface_plaster", 2.0f}, Plaster},
        {{"surface_render", 2.0f}, Render},
        {{"surface_brick", 1.0f}, Brick},
        {{"surface_roof_tiles", 1.0f}, RoofTiles},
        {{"surface_grass", 3.0f}, [](float u, float v) { return Grass(u, v, 1.0f); }},
        {{"surface_pitch", 8.0f}, Pitch},
        {{"surface_asphalt", 3.0f}, Asphalt},
        {{"surface_paving", 1.2f}, Paving},
    };
  }();
  return kEntries;
}

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The sRGB byte nearest a linear value: the bytes whose half-way points lie below it.
uint8_t ToSrgbByte(float linear) {
  static const std::array<float, 255> kHalfways = [] {
    std::array<float, 255> t{};
    for (int b = 0; b < 255; ++b) t[static_cast<size_t>(b)] = ToLinear((static_cast<float>(b) + 0.5f) / 255.0f);
    return t;
  }();
  return static_cast<uint8_t>(std::upper_bound(kHalfways.begin(), kHalfways.end(), linear) -
                              kHalfways.begin());
}

}  // namespace

const std::vector<SurfaceTextureInfo>& GetSurfaceTextures() {
  static const std::vector<SurfaceTextureInfo> kInfos = [] {
    std::vector<SurfaceTextureInfo> infos;
    for (const Entry& e : Entries()) infos.push_back(e.info);
    return infos;
  }();
  return kInfos;
}

int FindSurfaceTexture(std::string_view name) {
  const auto& all = GetSurfaceTextures();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].name == name) return static_cast<int>(i);
  return -1;
}

SurfaceLevel MakeSurfaceTexture(int index) {
  SurfaceLevel level;
  const auto& entries = Entries();
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return level;
  const auto& draw = entries[static_cast<size_t>(index)].draw;
  constexpr int n = kSurfaceTextureSize;
  level.size = n;
  level.rgba.resize(static_cast<size_t>(n) * n * 4);
  auto byte = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Each pixel's centre.
      const Rgb c = draw((static_cast<float>(x) + 0.5f) * kPixel, (static_cast<float>(y) + 0.5f) * kPixel);
      uint8_t* p = &level.rgba[(static_cast<size_t>(y) * n + x) * 4];
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = 255;
    }
  return level;
}

std::vector<SurfaceLevel> MakeMipChain(SurfaceLevel level) {
  static const std::array<float, 256> kLinear = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = ToLinear(static_cast<float>(i) / 255.0f);
    return t;
  }();
  std::vector<SurfaceLevel> chain;
  chain.push_back(std::move(level));
  while (chain.back().size > 1) {
    const SurfaceLevel& big = chain.back();
    SurfaceLevel small;
    small.size = big.size / 2;
    small.rgba.resize(static_cast<size_t>(small.size) * small.size * 4);
    for (int y = 0; y < small.size; ++y)
      for (int x = 0; x < small.size; ++x)
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int dx, int dy) {
            return big.rgba[((static_cast<size_t>(y) * 2 + dy) * big.size + x * 2 + dx) * 4 + c];
          };
          uint8_t& out = small.rgba[(static_cast<size_t>(y) * small.size + x) * 4 + c];
          if (c == 3) {  // coverage adds up as it is
            out = static_cast<uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
          } else {
            out = ToSrgbByte(0.25f * (kLinear[at(0, 0)] + kLinear[at(1, 0)] + kLinear[at(0, 1)] +
                                      kLinear[at(1, 1)]));
          }
        }
    chain.push_back(std::move(small));
  }
  return chain;
}

size_t GetMipmappedBytes(int size, int layers) {
  size_t bytes = 0;
  for (int s = size; s >= 1; s /= 2) bytes += static_cast<size_t>(s) * s * 4;
  return bytes * static_cast<size_t>(std::max(layers, 0));
}

}  // namespace hearth
