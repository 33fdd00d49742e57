/*
 * Paints the pictures in floating-point RGBA. A shape is a closure giving a signed distance, and a
 * recipe function composes such shapes and paints them onto a Painter from back to front, since
 * later paint covers earlier. Finish then turns the canvas into 8-bit pixels. DrawPicture finds
 * the recipe by its name in one table, from which PictureNames also takes its list. Coordinates
 * are pixels with y growing downward, so a negative y offset moves up.
 */
#include "app/assets/PictureArt.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <iterator>

namespace hearth::art {

namespace {

using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265f;

vec4 Rgb(float r, float g, float b, float a = 1.0f) {
  return {r, g, b, a};
}

const vec4 kWhite = Rgb(1, 1, 1);
// The tile's colour, used again for marks that should look cut through a white glyph.
const vec4 kSlate = Rgb(0.2f, 0.28f, 0.42f);
const vec4 kInk = Rgb(0.13f, 0.16f, 0.24f);

}  // namespace

// The caller keeps x and y within the picture. In a picture 320 wide, (5, 2) starts at byte (2 *
// 320 + 5) * 4 = 2580.
glm::vec4 Image::At(int x, int y) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// The canvas starts fully transparent, so whatever no shape covers, such as the corners around an
// icon's tile, stays see-through.
Painter::Painter(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, vec4(0.0f)) {}

void Painter::Fill(const vec4& color) {
  std::fill(px_.begin(), px_.end(), color);
}

void Painter::VerticalGradient(const vec4& top, const vec4& bottom) {
  for (int y = 0; y < height_; ++y) {
    // Dividing by height - 1 gives the last row exactly `bottom` (719 / 719 = 1 for 720 rows); the
    // max keeps a one-row canvas from dividing by zero.
    const vec4 c = glm::mix(top, bottom, static_cast<float>(y) / std::max(1, height_ - 1));
    std::fill(px_.begin() + static_cast<long>(y) * width_,
              px_.begin() + static_cast<long>(y + 1) * width_, c);
  }
}

// Source-over blending for straight alpha; callers keep x and y on the canvas.
void Painter::Blend(int x, int y, const vec4& color, float coverage) {
  const float a = color.a * coverage;
  if (a <= 0.0f) return;
  vec4& d = px_[static_cast<size_t>(y) * width_ + x];
  const float outA = a + d.a * (1.0f - a);
  // The weighted sum is divided by the new alpha because colours are stored unmultiplied. White at
  // coverage 0.5 over an empty pixel gives alpha 0.5 and still pure white, so soft edges get no
  // dark fringe.
  const glm::vec3 rgb =
      (glm::vec3(color) * a + glm::vec3(d) * d.a * (1.0f - a)) / std::max(outA, 1e-6f);
  d = vec4(rgb, outA);
}

void Painter::Draw(const Shape& shape, const vec4& color, vec2 min, vec2 max) {
  // The box is widened by a pixel on each side for the soft edge, then cut to the canvas, which is
  // what keeps Blend's index in range.
  const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)) + 1);
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distances are taken at pixel centres, hence the half.
      const float d = shape(vec2(x + 0.5f, y + 0.5f));
      // Coverage falls from 1 to 0 over one pixel across the outline. For an edge at x = 8, pixel
      // 7 (centre 7.5, d = 0.5) gets 0 and pixel 8 (d = -0.5) gets 1, so straight edges on whole
      // coordinates come out crisp.
      Blend(x, y, color, std::clamp(0.5f - d, 0.0f, 1.0f));
    }
}

// Evaluates the shape at every pixel of the canvas; the overload with bounds costs less for a
// small shape.
void Painter::Draw(const Shape& shape, const vec4& color) {
  Draw(shape, color, vec2(0), vec2(width_, height_));
}

// Scales alpha alone, with the same one-pixel ramp as Draw. It acts on what is already painted, so
// later drawing is not clipped.
void Painter::Clip(const Shape& shape) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      px_[static_cast<size_t>(y) * width_ + x].a *=
          std::clamp(0.5f - shape(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
}

void Painter::Glow(const Shape& shape, const vec4& color, float radius) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float d = shape(vec2(x + 0.5f, y + 0.5f));
      // The inside is left alone, so the shape itself has to be drawn separately. A radius of 0
      // matches no pixel and never reaches the division.
      if (d > 0.0f && d < radius) {
        // Squaring makes the fade drop quickly near the shape: halfway out, at d = 55 of 110, k is
        // 0.5 and the coverage 0.25.
        const float k = 1.0f - d / radius;
        Blend(x, y, color, k * k);
      }
    }
}

// Measures the whole line first, then draws it glyph by glyph from the left end. Each byte is
// taken as one code point, so a multi-byte UTF-8 character would come out as several glyphs.
bool Painter::Text(const std::filesystem::path& font, std::string_view text, vec2 centre,
                   float pixels, const vec4& color) {
  std::ifstream in(font, std::ios::binary);
  if (!in) return false;
  // stb_truetype keeps a pointer into these bytes rather than a copy, so they must live as long as
  // `info`.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // The empty test comes first because finding the font's offset already reads the header.
  if (bytes.empty() ||
      !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)))
    return false;
  const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float width = 0;
  // This pass must add the same advances and kerning as the drawing pass below, or the text would
  // sit off centre.
  for (size_t i = 0; i < text.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<unsigned char>(text[i]), &advance, &bearing);
    width += advance * scale;
    if (i + 1 < text.size())
      width += scale * stbtt_GetCodepointKernAdvance(&info, static_cast<unsigned char>(text[i]),
                                                     static_cast<unsigned char>(text[i + 1]));
  }
  float x = centre.x - width * 0.5f;
  // Descent is negative in stb_truetype. With ascent 800, descent -200 and a scale of 0.046, the
  // baseline lies 13.8 pixels below the centre, leaving 23 pixels above the centre and 23 below.
  const float baseline = centre.y + (ascent + descent) * scale * 0.5f;
  for (size_t i = 0; i < text.size(); ++i) {
    const int cp = static_cast<unsigned char>(text[i]);
    int w = 0, h = 0, ox = 0, oy = 0;
    // The fraction of x goes into the rasteriser and its whole part into px below, so glyph
    // spacing is not rounded to whole pixels. A blank such as a space gives a size of 0 and the
    // loops do nothing.
    unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, x - std::floor(x),
                                                            0, cp, &w, &h, &ox, &oy);
    for (int gy = 0; gy < h; ++gy)
      for (int gx = 0; gx < w; ++gx) {
        const int px = static_cast<int>(std::floor(x)) + ox + gx;
        const int py = static_cast<int>(std::lround(baseline)) + oy + gy;
        // Blend does not check its position, so glyph parts beyond the canvas are dropped here.
        if (px >= 0 && py >= 0 && px < width_ && py < height_)
          Blend(px, py, color, glyph[gy * w + gx] / 255.0f);
      }
    stbtt_FreeBitmap(glyph, nullptr);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
    x += advance * scale;
    if (i + 1 < text.size())
      x +=
          scale * stbtt_GetCodepointKernAdvance(&info, cp, static_cast<unsigned char>(text[i + 1]));
  }
  return true;
}

// Clamps before rounding so that no channel wraps around in a byte; 0.5 becomes 128. The canvas is
// unchanged and can be painted further.
Image Painter::Finish() const {
  Image out;
  out.width = width_;
  out.height = height_;
  out.rgba.resize(px_.size() * 4);
  for (size_t i = 0; i < px_.size(); ++i)
    for (int c = 0; c < 4; ++c)
      out.rgba[i * 4 + c] =
          static_cast<uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255.0f));
  return out;
}

// This and the other shape functions capture by value, because the returned closure outlives their
// arguments.
Shape Circle(vec2 centre, float radius) {
  return [=](vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Ellipse(vec2 centre, vec2 radii) {
  return [=](vec2 p) {
    // Distance scaled by the smaller radius: close enough for soft edges.
    const vec2 q = (p - centre) / radii;
    // Exact only at the outline. With radii 40 and 28, a point 50 to the right of the centre gives
    // (1.25 - 1) * 28 = 7, where the true distance is 10. Both radii must be above 0.
    return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
  };
}

Shape Box(vec2 min, vec2 max, float round) {
  const vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
  // The rounding is capped at half the shorter side: a 10 by 4 box asked for 5 gets 2, which makes
  // a pill.
  const float r = std::min(round, std::min(half.x, half.y));
  return [=](vec2 p) {
    // Measures against a box shrunk by r, and the final - r grows it back with round corners.
    const vec2 q = glm::abs(p - centre) - half + r;
    // The first term serves points outside, the second those inside. For a square-cornered box
    // with half sides 5 and 2, the offset (8, 6) gives q = (3, 4) and a distance of 5, while the
    // centre gives -2, the way to the nearest side.
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
  };
}

Shape Capsule(vec2 a, vec2 b, float radius) {
  return [=](vec2 p) {
    const vec2 ab = b - a;
    // t is the nearest place on the segment; clamping it to the ends makes the round caps. The
    // floor on the divisor lets a equal b, which gives a circle.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - radius;
  };
}

// Needs at least one point, and neighbouring points must differ because each edge's squared length
// is a divisor. The points may run clockwise or anticlockwise.
Shape Polygon(std::vector<vec2> points) {
  return [pts = std::move(points)](vec2 p) {
    // Squared distances are compared, so a single square root at the end is enough.
    float d = glm::dot(p - pts[0], p - pts[0]);
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the outline.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const vec2 e = pts[j] - pts[i], w = p - pts[i];
      const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      // Even-odd test: a ray to the right of p flips `inside` at each edge it crosses. The first
      // condition admits only edges whose ends lie on different sides of p.y, so the division is
      // never by zero and a corner shared by two edges is not counted twice.
      if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
          p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
  };
}

// The band is centred on the radius: radius 20 with thickness 4 covers 18 to 22.
Shape Ring(vec2 centre, float radius, float thickness) {
  return [=](vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; };
}

// The nearer shape wins. Deep inside an overlap the value is only a bound, but the outline stays
// right.
Shape Union(Shape a, Shape b) {
  return [=](vec2 p) { return std::min(a(p), b(p)); };
}

// Inside means inside `a` and outside `b`, so the order of the arguments matters.
Shape Subtract(Shape a, Shape b) {
  return [=](vec2 p) { return std::max(a(p), -b(p)); };
}

namespace {

// A hill line across the picture: y = base + waves, filled down to the bottom.
Shape Hill(float width, float height, float base, float amplitude, float wavelength, float phase) {
  // Samples the crest every 16 pixels, and runs 20 past the sides and bottom so that the closing
  // edges stay out of sight. The two waves together swing at most 1.4 times the amplitude, 36.4
  // pixels for 26. `wavelength` divides x directly as radians, so a full wave is 2 pi times as
  // long.
  std::vector<vec2> pts;
  for (float x = -20; x <= width + 20; x += 16)
    pts.emplace_back(x, base + amplitude * std::sin(x / wavelength + phase) +
                            amplitude * 0.4f * std::sin(x / (wavelength * 0.37f) + phase * 2));
  pts.emplace_back(width + 20, height + 20);
  pts.emplace_back(-20, height + 20);
  return Polygon(std::move(pts));
}

// Joined into one shape because clouds are painted translucent: separate parts at alpha 0.8 would
// build up to 0.96 where they overlap.
Shape Cloud(vec2 at, float size) {
  Shape s = Circle(at, size);
  s = Union(s, Circle(at + vec2(-size * 1.1f, size * 0.3f), size * 0.7f));
  s = Union(s, Circle(at + vec2(size * 1.1f, size * 0.25f), size * 0.75f));
  return Union(s, Box(at + vec2(-size * 1.6f, size * 0.2f), at + vec2(size * 1.7f, size * 0.95f),
                      size * 0.37f));
}

// `foot` is the bottom middle of the trunk, and the crown's top is 2.07 sizes above it, about 197
// pixels for size 95. The crown goes on after the trunk to hide its upper end.
void Tree(Painter& p, vec2 foot, float size) {
  p.Draw(Box(foot + vec2(-size * 0.12f, -size * 1.1f), foot + vec2(size * 0.12f, 0), 3),
         Rgb(0.5f, 0.33f, 0.2f));
  Shape crown = Circle(foot + vec2(0, -size * 1.45f), size * 0.62f);
  crown = Union(crown, Circle(foot + vec2(-size * 0.45f, -size * 1.1f), size * 0.45f));
  crown = Union(crown, Circle(foot + vec2(size * 0.45f, -size * 1.1f), size * 0.45f));
  p.Draw(crown, Rgb(0.27f, 0.55f, 0.27f));
  p.Draw(Circle(foot + vec2(-size * 0.2f, -size * 1.65f), size * 0.22f), Rgb(0.4f, 0.68f, 0.35f));
}

// Five petals 72 degrees apart, with the centre last to cover where they meet. The flower reaches
// 1.75 sizes from `at`.
void Flower(Painter& p, vec2 at, float size, const vec4& petal) {
  for (int i = 0; i < 5; ++i) {
    const float a = i * 2 * kPi / 5;
    p.Draw(Circle(at + vec2(std::cos(a), std::sin(a)) * size, size * 0.75f), petal);
  }
  p.Draw(Circle(at, size * 0.6f), Rgb(1.0f, 0.85f, 0.3f));
}

Image MenuBackground() {
  // Hill's extent; keep it equal to the canvas size on the next line.
  const float w = 1280, h = 720;
  Painter p(1280, 720);
  p.VerticalGradient(Rgb(0.47f, 0.73f, 0.95f), Rgb(1.0f, 0.91f, 0.76f));
  const Shape sun = Circle({1060, 150}, 62);
  // The glow goes under the sun, whose soft rim then blends into it.
  p.Glow(sun, Rgb(1.0f, 0.95f, 0.7f, 0.8f), 110);
  p.Draw(sun, Rgb(1.0f, 0.9f, 0.55f));
  p.Draw(Cloud({230, 130}, 42), Rgb(1, 1, 1, 0.92f));
  p.Draw(Cloud({640, 80}, 30), Rgb(1, 1, 1, 0.85f));
  p.Draw(Cloud({860, 230}, 34), Rgb(1, 1, 1, 0.8f));
  // The farther hill comes first so that the nearer one overlaps it.
  p.Draw(Hill(w, h, 470, 26, 160, 0.6f), Rgb(0.6f, 0.78f, 0.5f));
  p.Draw(Hill(w, h, 545, 22, 230, 2.0f), Rgb(0.43f, 0.68f, 0.35f));
  // The family's house on the right, its windows lit.
  p.Draw(Box({1085, 330}, {1112, 400}, 2), Rgb(0.62f, 0.3f, 0.24f));
  p.Draw(Box({915, 420}, {1145, 580}, 4), Rgb(0.98f, 0.93f, 0.83f));
  p.Draw(Polygon({{895, 428}, {1030, 318}, {1165, 428}}), Rgb(0.8f, 0.34f, 0.26f));
  p.Draw(Box({895, 420}, {1165, 432}, 5), Rgb(0.68f, 0.27f, 0.2f));
  for (float x : {940.0f, 1075.0f}) {
    p.Draw(Box({x - 4, 452}, {x + 52, 506}, 6), Rgb(0.55f, 0.38f, 0.26f));
    p.Draw(Box({x, 456}, {x + 48, 502}, 4), Rgb(1.0f, 0.86f, 0.5f));
    p.Draw(Box({x + 22, 456}, {x + 26, 502}), Rgb(0.55f, 0.38f, 0.26f));
  }
  p.Draw(Box({1008, 492}, {1052, 580}, 8), Rgb(0.52f, 0.32f, 0.2f));
  p.Draw(Circle({1042, 540}, 3.5f), Rgb(1.0f, 0.85f, 0.4f));
  // The path is as wide as the door at the top (44) and 170 wide at the picture's bottom edge,
  // which gives it depth.
  p.Draw(Polygon({{1008, 580}, {1052, 580}, {1120, 720}, {950, 720}}), Rgb(0.92f, 0.82f, 0.62f));
  Tree(p, {150, 585}, 95);
  Tree(p, {330, 600}, 60);
  Tree(p, {1230, 575}, 70);
  const vec4 petals[] = {Rgb(0.95f, 0.45f, 0.5f), Rgb(1, 1, 1), Rgb(0.7f, 0.55f, 0.95f)};
  const vec2 spots[] = {{70, 660},  {260, 690},  {420, 650},  {560, 700}, {760, 680},
                        {860, 640}, {1190, 690}, {1250, 650}, {650, 655}};
  for (size_t i = 0; i < std::size(spots); ++i) Flower(p, spots[i], 6, petals[i % 3]);
  return p.Finish();
}

Image Lock() {
  Painter p(256, 256);
  p.Draw(Box({8, 8}, {248, 248}, 36), Rgb(0.22f, 0.27f, 0.36f));
  p.Draw(Box({8, 8}, {248, 128}, 36), Rgb(1, 1, 1, 0.06f));
  // The shackle is a rounded box with a narrower one cut out, leaving a band 20 wide. The cut runs
  // past its lower end, and the body drawn next hides the ends.
  p.Draw(Subtract(Box({78, 50}, {178, 160}, 50), Box({98, 70}, {158, 170}, 30)),
         Rgb(0.84f, 0.86f, 0.9f));
  p.Draw(Box({60, 122}, {196, 222}, 20), Rgb(0.98f, 0.76f, 0.28f));
  p.Draw(Box({60, 122}, {196, 150}, 20), Rgb(1, 1, 1, 0.18f));
  p.Draw(Union(Circle({128, 162}, 14), Polygon({{120, 166}, {136, 166}, {133, 198}, {123, 198}})),
         Rgb(0.35f, 0.25f, 0.12f));
  return p.Finish();
}

// An icon: a rounded slate tile with a white glyph.
Painter IconTile() {
  // Returned by value, so each icon paints on a tile of its own.
  Painter p(128, 128);
  p.Draw(Box({4, 4}, {124, 124}, 26), kSlate);
  p.Draw(Box({4, 4}, {124, 64}, 26), Rgb(1, 1, 1, 0.07f));
  return p;
}

Image PauseIcon() {
  Painter p = IconTile();
  p.Draw(Box({40, 34}, {57, 94}, 5), kWhite);
  p.Draw(Box({71, 34}, {88, 94}, 5), kWhite);
  return p.Finish();
}

Image InfoIcon() {
  Painter p = IconTile();
  p.Draw(Circle({64, 36}, 10), kWhite);
  p.Draw(Box({55, 54}, {73, 98}, 5), kWhite);
  p.Draw(Box({46, 88}, {82, 98}, 4), kWhite);
  return p.Finish();
}

Image ControlsIcon() {
  Painter p = IconTile();
  Shape pad =
      Union(Box({20, 44}, {108, 86}, 21), Union(Circle({34, 82}, 16), Circle({94, 82}, 16)));
  p.Draw(pad, kWhite);
  // Two crossed bars in the tile's slate look like a cross cut through the pad.
  p.Draw(Box({30, 60}, {52, 68}, 2), kSlate);
  p.Draw(Box({37, 53}, {45, 75}, 2), kSlate);
  p.Draw(Circle({86, 57}, 5), Rgb(0.9f, 0.35f, 0.35f));
  p.Draw(Circle({97, 67}, 5), Rgb(0.3f, 0.7f, 0.4f));
  p.Draw(Circle({75, 67}, 5), Rgb(0.3f, 0.5f, 0.9f));
  return p.Finish();
}

Image DoorIcon() {
  Painter p = IconTile();
  p.Draw(Box({34, 18}, {94, 112}, 6), kWhite);
  // Shares its bottom edge with the white frame, so 9 pixels of frame show at the left, top and
  // right only.
  p.Draw(Box({43, 27}, {85, 112}, 3), Rgb(0.78f, 0.52f, 0.32f));
  p.Draw(Box({49, 34}, {79, 62}, 3), Rgb(0.68f, 0.43f, 0.26f));
  p.Draw(Box({49, 70}, {79, 104}, 3), Rgb(0.68f, 0.43f, 0.26f));
  p.Draw(Circle({76, 68}, 4.5f), Rgb(1.0f, 0.85f, 0.35f));
  return p.Finish();
}

Image CarIcon() {
  Painter p = IconTile();
  p.Draw(Polygon({{34, 64}, {46, 38}, {84, 38}, {100, 64}}), kWhite);
  p.Draw(Box({16, 60}, {112, 90}, 11), kWhite);
  // The two windows stop at 62 and start at 68, leaving a white pillar of 6 between them.
  p.Draw(Polygon({{44, 62}, {52, 44}, {62, 44}, {62, 62}}), kSlate);
  p.Draw(Polygon({{68, 62}, {68, 44}, {80, 44}, {90, 62}}), kSlate);
  for (float x : {40.0f, 88.0f}) {
    p.Draw(Circle({x, 90}, 13), kInk);
    p.Draw(Circle({x, 90}, 5), kWhite);
  }
  p.Draw(Circle({106, 70}, 4), Rgb(1.0f, 0.85f, 0.35f));
  return p.Finish();
}

Image PassIcon() {
  Painter p = IconTile();
  for (float y : {50.0f, 64.0f, 78.0f}) p.Draw(Capsule({14, y}, {26, y}, 3), Rgb(1, 1, 1, 0.7f));
  p.Draw(Circle({56, 64}, 24), kWhite);
  std::vector<vec2> penta;
  for (int i = 0; i < 5; ++i) {
    // Starting at -pi/2 puts the first corner straight up, at (56, 55).
    const float a = -kPi / 2 + i * 2 * kPi / 5;
    penta.emplace_back(56 + 9 * std::cos(a), 64 + 9 * std::sin(a));
  }
  p.Draw(Polygon(penta), kInk);
  p.Draw(Capsule({86, 64}, {104, 64}, 4), Rgb(1.0f, 0.85f, 0.35f));
  p.Draw(Polygon({{100, 50}, {118, 64}, {100, 78}}), Rgb(1.0f, 0.85f, 0.35f));
  return p.Finish();
}

// A cross-promotion card: a sky to draw the game's picture on; BannerText
// adds its title and a "play" pill and rounds the corners.
Painter BannerCard(const vec4& top, const vec4& bottom) {
  Painter p(320, 420);
  p.VerticalGradient(top, bottom);
  return p;
}

// Call this last, just before Finish: the clip has to cut everything on the card. The dark title
// is drawn first, offset by (1, 3), as a shadow under the white one. Text's result is not used, so
// a card without a readable font still gets its pill and corners.
void BannerText(Painter& p, const std::filesystem::path& font, std::string_view title) {
  p.Text(font, title, {161, 63}, 46, Rgb(0, 0, 0, 0.25f));
  p.Text(font, title, {160, 60}, 46, kWhite);
  p.Draw(Box({70, 350}, {250, 398}, 24), Rgb(1.0f, 1.0f, 1.0f, 0.95f));
  p.Text(font, "Play now!", {160, 373}, 26, kInk);
  p.Clip(Box({0, 0}, {320, 420}, 28));  // the card's rounded corners
}

Image GardenBanner(const std::filesystem::path& font) {
  Painter p = BannerCard(Rgb(0.45f, 0.75f, 0.95f), Rgb(0.35f, 0.65f, 0.3f));
  p.Draw(Circle({250, 140}, 34), Rgb(1.0f, 0.9f, 0.5f));
  // Hill fills down to the bottom, so the box cuts it off at 330 and lets the gradient show below.
  // The plain box drawn next fills any dip in the crest below 250.
  p.Draw(Subtract(Hill(320, 420, 250, 12, 60, 1.0f), Box({-30, 330}, {360, 440})),
         Rgb(0.3f, 0.58f, 0.27f));
  p.Draw(Box({0, 250}, {320, 332}), Rgb(0.3f, 0.58f, 0.27f));
  const vec4 petals[] = {Rgb(0.95f, 0.4f, 0.5f), Rgb(1, 1, 1), Rgb(0.75f, 0.55f, 0.98f),
                         Rgb(1.0f, 0.6f, 0.25f)};
  for (int i = 0; i < 7; ++i) {
    // Alternates two heights: the first flower is at (40, 225), the second at (80, 270).
    const vec2 at{40.0f + i * 40.0f, 225.0f + (i % 2) * 45.0f};
    p.Draw(Capsule(at, at + vec2(0, 50), 2.5f), Rgb(0.2f, 0.45f, 0.2f));
    Flower(p, at, 10, petals[i % 4]);
  }
  BannerText(p, font, "Garden Day");
  return p.Finish();
}

Image SchoolBusBanner(const std::filesystem::path& font) {
  Painter p = BannerCard(Rgb(0.5f, 0.78f, 0.98f), Rgb(0.98f, 0.88f, 0.6f));
  p.Draw(Box({0, 280}, {320, 330}), Rgb(0.4f, 0.42f, 0.46f));
  // Dashes of 30 with gaps of 30; the sixth starts at 310 and is cut by the card's edge.
  for (float x = 10; x < 320; x += 60) p.Draw(Box({x, 302}, {x + 30, 308}, 2), kWhite);
  p.Draw(Box({30, 170}, {290, 272}, 16), Rgb(1.0f, 0.78f, 0.15f));
  p.Draw(Box({30, 236}, {290, 248}), Rgb(0.2f, 0.2f, 0.25f));
  for (int i = 0; i < 4; ++i)
    p.Draw(Box({48.0f + i * 50, 186}, {88.0f + i * 50, 222}, 6), Rgb(0.7f, 0.88f, 1.0f));
  p.Draw(Box({250, 186}, {278, 232}, 5), Rgb(0.7f, 0.88f, 1.0f));
  for (float x : {85.0f, 235.0f}) {
    p.Draw(Circle({x, 276}, 22), kInk);
    p.Draw(Circle({x, 276}, 8), Rgb(0.85f, 0.85f, 0.85f));
  }
  p.Draw(Circle({284, 256}, 6), Rgb(1.0f, 0.95f, 0.7f));
  BannerText(p, font, "School Bus");
  return p.Finish();
}

Image PetShopBanner(const std::filesystem::path& font) {
  Painter p = BannerCard(Rgb(0.95f, 0.6f, 0.75f), Rgb(0.6f, 0.45f, 0.85f));
  const vec4 fur = Rgb(0.96f, 0.72f, 0.4f);
  // The ears mirror each other about x = 160 and come before the head, which covers their bases.
  p.Draw(Polygon({{100, 160}, {118, 105}, {150, 150}}), fur);
  p.Draw(Polygon({{220, 160}, {202, 105}, {170, 150}}), fur);
  p.Draw(Circle({160, 210}, 72), fur);
  p.Draw(Ellipse({160, 240}, {40, 28}), Rgb(1.0f, 0.92f, 0.82f));
  for (float x : {132.0f, 188.0f}) {
    p.Draw(Circle({x, 195}, 11), kInk);
    p.Draw(Circle({x + 3, 191}, 3.5f), kWhite);
  }
  p.Draw(Ellipse({160, 228}, {11, 8}), Rgb(0.45f, 0.25f, 0.2f));
  p.Draw(Capsule({160, 236}, {160, 248}, 2), Rgb(0.45f, 0.25f, 0.2f));
  for (const vec2 at : {vec2(50, 300), vec2(270, 310)}) {
    p.Draw(Circle(at, 12), Rgb(1, 1, 1, 0.6f));
    // Three toes 12 apart, the middle one 4 higher. They touch neither the pad nor each other, so
    // the translucent white stays even.
    for (int i = 0; i < 3; ++i)
      p.Draw(Circle(at + vec2(-12 + i * 12, -17 + (i == 1 ? -4 : 0)), 5), Rgb(1, 1, 1, 0.6f));
  }
  BannerText(p, font, "Pet Shop");
  return p.Finish();
}

// Every maker takes the font so that one pointer type fits all; those without text ignore it.
struct Recipe {
  const char* name;
  Image (*make)(const std::filesystem::path&);
};

// Adding a row is enough to publish a picture. The row order is the order of PictureNames, and
// names must be unique because the first match wins.
const Recipe kRecipes[] = {
    {"menu_background", [](const std::filesystem::path&) { return MenuBackground(); }},
    {"lock", [](const std::filesystem::path&) { return Lock(); }},
    {"pause", [](const std::filesystem::path&) { return PauseIcon(); }},
    {"info", [](const std::filesystem::path&) { return InfoIcon(); }},
    {"controls", [](const std::filesystem::path&) { return ControlsIcon(); }},
    {"door", [](const std::filesystem::path&) { return DoorIcon(); }},
    {"car", [](const std::filesystem::path&) { return CarIcon(); }},
    {"pass", [](const std::filesystem::path&) { return PassIcon(); }},
    {"promo_garden", GardenBanner},
    {"promo_schoolbus", SchoolBusBanner},
    {"promo_petshop", PetShopBanner},
};

}  // namespace

// The encoder may deliver its output in several pieces, so each is added to the end. The explicit
// size keeps zero bytes inside the data.
void AppendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

// Built once, on the first call, and the reference stays valid until the program ends.
const std::vector<std::string>& PictureNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const Recipe& r : kRecipes) names.emplace_back(r.name);
    return names;
  }();
  return kNames;
}

// Paints the picture anew on each call. An unknown name leaves `out` untouched.
bool DrawPicture(std::string_view name, const std::filesystem::path& font, Image& out) {
  for (const Recipe& r : kRecipes)
    if (name == r.name) {
      out = r.make(font);
      return true;
    }
  return false;
}

}  // namespace hearth::art
