// The town's street and buildings: the road with its markings, kerbs and
// pavements, the school, the shop, the restaurant and its terrace, the park's
// paths and the football pitch's lines. Each is built to the box or the
// place it draws in content/scenes/gameplay/house.yaml, so the colliders
// there stay what they were; none of them has a collider of its own.
#include <glm/gtc/matrix_transform.hpp>
#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/models/Models.h"
#include "engine/render/models/Props.h"

namespace hearth {

namespace {

Material WhitePaint() { return Colour("WhitePaint", 0.96f, 0.96f, 0.94f); }
Material WindowGlass() { return Colour("WindowGlass", 0.55f, 0.72f, 0.85f); }

// A span along x, from lo to hi (metres).
using Span = std::pair<float, float>;

// Where a side street meets a street: the side street's carriageway across
// the pavement, from `from` to `to` along the street, with the kerb turning
// round a corner of `cornerFrom` / `cornerTo` metres at each side (0: a
// square end, as at a drive).
struct Opening {
  float from, to;
  float cornerFrom = 0.0f, cornerTo = 0.0f;
};

// A street along x, its origin on the ground at the middle of the road: the
// carriageway `halfWidth` each side of the centre line, a kerbed pavement
// along each side (north at +z), lay-bys on the south side where cars park,
// openings in the pavements where a drive, a car park or a side street meets
// the road, and a zebra crossing. A street that ends at another street's
// pavement stops its own `inset` short of its ends; one that ends where a side
// street turns into it has `caps`: the pavement runs across its ends.
struct StreetPlan {
  const char* name = "town/street";
  float halfLength = 100.0f;
  float halfWidth = 4.0f;
  float pavement = 1.3f;        // north, from the kerb
  float southPavement = 2.3f;   // south, from the kerb (the lay-bys are as deep)
  float kerb = 0.06f;           // height of the kerbs and pavements
  float inset = 0.0f;           // the pavements stop this far short of the ends
  float caps = 0.0f;            // the pavement across each end, this deep
  std::vector<Opening> north;   // openings in the north pavement
  std::vector<Opening> south;   // openings in the south pavement
  std::vector<Span> laybys;     // flush asphalt in place of the south pavement
  std::optional<float> crossing;  // the zebra crossing's middle
};

// Cuts `whole` at the spans of `gaps` (sorted, inside it) and returns what is left.
std::vector<Span> Between(Span whole, const std::vector<Span>& gaps) {
  std::vector<Span> left;
  float from = whole.first;
  for (const Span& g : gaps) {
    if (g.first > from) left.push_back({from, g.first});
    from = std::max(from, g.second);
  }
  if (whole.second > from) left.push_back({from, whole.second});
  return left;
}

// The spans the openings take out of a pavement, their corners included.
std::vector<Span> Gaps(const std::vector<Opening>& openings) {
  std::vector<Span> gaps;
  for (const Opening& o : openings) gaps.push_back({o.from - o.cornerFrom, o.to + o.cornerTo});
  return gaps;
}

// A flat convex piece on the ground from its outline (x, z), `height` high.
void AddSlab(ModelBuilder& b, int material, std::vector<glm::vec2> outline, float height) {
  // The prism's outline lies in its x-y plane: ground z is minus its y, and
  // its depth is the height (a quarter turn about x stands it up).
  float area = 0.0f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 a = outline[i], c = outline[(i + 1) % outline.size()];
    area += a.x * -c.y - c.x * -a.y;
  }
  for (glm::vec2& p : outline) p.y = -p.y;
  if (area < 0.0f) std::reverse(outline.begin(), outline.end());
  AddPrism(b, material, outline, 0.0f, height,
           glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)));
}

// A rounded corner of pavement where a side street turns off: the quarter
// round `radius` about `centre` (ground x, z), facing the road in the quarter
// from `startDeg` through 90 degrees (0 along +z, 90 along +x), filled with
// pavement and kerbed on its round edge.
void AddCorner(ModelBuilder& b, glm::vec2 centre, float radius, float startDeg, float kerb) {
  constexpr int kSteps = 8;
  std::vector<glm::vec2> fill{centre};
  for (int i = 0; i <= kSteps; ++i) {
    const float a = glm::radians(startDeg + 90.0f * static_cast<float>(i) / kSteps);
    fill.push_back(centre + radius * glm::vec2(std::sin(a), std::cos(a)));
  }
  AddSlab(b, 3, fill, kerb);
  // The kerb stones round the edge, a little higher than the slabs.
  const float stone = 0.18f, mid = radius - stone / 2;
  const float length = 2.0f * radius * std::tan(glm::radians(45.0f / kSteps)) + 0.02f;
  for (int i = 0; i < kSteps; ++i) {
    const float deg = startDeg + 90.0f * (static_cast<float>(i) + 0.5f) / kSteps;
    const float a = glm::radians(deg);
    b.Add(0, 2, MeshShape::MeshShape_Box, {length, kerb + 0.01f, stone},
          {centre.x + mid * std::sin(a), (kerb + 0.01f) / 2, centre.y + mid * std::cos(a)}, {0, deg, 0});
  }
}

// Palette: 0 asphalt, 1 markings, 2 kerb stones and pavement joints, 3 pavement.
Model Street(const StreetPlan& p) {
  ModelBuilder b(p.name, ModelRig::Rig_Static);
  const float L = p.halfLength, W = p.halfWidth, top = 0.02f, paint = 0.026f;
  AddBlock(b, 0, {-L, 0, -W}, {L, top, W});
  // Markings run between the caps.
  const float M = L - p.caps;
  // The centre line: 3 m dashes 3 m apart, broken at the crossing.
  for (float x = -M + 1.5f; x + 3.0f < M; x += 6.0f)
    if (!p.crossing || x + 3.0f < *p.crossing - 2.5f || x > *p.crossing + 2.5f)
      AddBlock(b, 1, {x, top, -0.075f}, {x + 3.0f, paint, 0.075f});
  // Edge lines, broken where the lay-bys, drives and side streets open off the road.
  std::vector<Span> southGaps = Gaps(p.south);
  southGaps.insert(southGaps.end(), p.laybys.begin(), p.laybys.end());
  std::sort(southGaps.begin(), southGaps.end());
  for (const Span& s : Between({-M, M}, southGaps))
    AddBlock(b, 1, {s.first, top, -W + 0.25f}, {s.second, paint, -W + 0.37f});
  for (const Span& s : Between({-M, M}, Gaps(p.north)))
    AddBlock(b, 1, {s.first, top, W - 0.37f}, {s.second, paint, W - 0.25f});
  // The zebra crossing: bars along the road, across its width.
  if (p.crossing)
    for (float z = -W + 0.5f; z + 0.5f <= W - 0.4f; z += 1.0f)
      AddBlock(b, 1, {*p.crossing - 1.5f, top, z}, {*p.crossing + 1.5f, paint, z + 0.5f});
  // Pavements: a kerb of stones at the road's edge, slabs behind it with a joint every 3 m.
  // `side` +1 north, -1 south; `depth` from the road's edge.
  const float kerbDepth = 0.18f;
  auto pavement = [&](Span s, float side, float depth) {
    auto across = [side](float a, float c) {
      return std::pair{std::min(side * a, side * c), std::max(side * a, side * c)};
    };
    const auto [k0, k1] = across(W, W + kerbDepth);
    AddBlock(b, 2, {s.first, 0, k0}, {s.second, p.kerb + 0.01f, k1});
    const auto [s0, s1] = across(W + kerbDepth, W + depth);
    AddBlock(b, 3, {s.first, 0, s0}, {s.second, p.kerb, s1});
    for (float x = s.first + 3.0f; x < s.second - 0.2f; x += 3.0f)
      AddBlock(b, 2, {x - 0.02f, 0, s0 + 0.01f}, {x + 0.02f, p.kerb + 0.003f, s1 - 0.01f});
  };
  const Span along{-L + p.inset, L - p.inset};
  for (const Span& s : Between(along, Gaps(p.north))) pavement(s, 1.0f, p.pavement);
  std::vector<Span> southPaved = Gaps(p.south);
  southPaved.insert(southPaved.end(), p.laybys.begin(), p.laybys.end());
  std::sort(southPaved.begin(), southPaved.end());
  for (const Span& s : Between(along, southPaved)) pavement(s, -1.0f, p.southPavement);
  // Rounded corners where a side street turns off: each quarter round is as
  // deep as the pavement it joins, centred where the two pavements' backs meet.
  for (const auto& [openings, side, depth] :
       {std::tuple{&p.north, 1.0f, p.pavement}, std::tuple{&p.south, -1.0f, p.southPavement}})
    for (const Opening& o : *openings) {
      const float z = side * (W + depth);
      if (o.cornerFrom > 0)
        AddCorner(b, {o.from - o.cornerFrom, z}, depth, side > 0 ? 90.0f : 0.0f, p.kerb);
      if (o.cornerTo > 0)
        AddCorner(b, {o.to + o.cornerTo, z}, depth, side > 0 ? 180.0f : 270.0f, p.kerb);
    }
  // Caps: the pavement across the road's ends, kerbed on the road's side.
  if (p.caps > 0)
    for (float end : {-1.0f, 1.0f}) {
      const float outer = end * L, inner = end * (L - p.caps), kerbLine = end * (L - p.caps + kerbDepth);
      AddBlock(b, 3, {std::min(outer, kerbLine), 0, -W}, {std::max(outer, kerbLine), p.kerb, W});
      AddBlock(b, 2, {std::min(inner, kerbLine), 0, -W}, {std::max(inner, kerbLine), p.kerb + 0.01f, W});
    }
  // Lay-bys: the road widened over the pavement's depth, a kerb at their
  // back, a bay marked every 5.5 m.
  for (const Span& s : p.laybys) {
    const float back = -W - p.southPavement;
    AddBlock(b, 0, {s.first, 0, back}, {s.second, top, -W});
    AddBlock(b, 2, {s.first, 0, back - 0.18f}, {s.second, p.kerb + 0.01f, back});
    for (float x = s.first + 0.3f; x < s.second; x += 5.5f)
      AddBlock(b, 1, {x, top, back + 0.1f}, {x + 0.1f, paint, -W});
  }
  b.Palette({Surfaced(Colour("Asphalt", 0.22f, 0.22f, 0.24f), "surface_asphalt"), WhitePaint(),
             Colour("Kerb", 0.58f, 0.58f, 0.57f),
             Surfaced(Colour("Pavement", 0.74f, 0.72f, 0.68f), "surface_paving")});
  return FinishProp(b);
}

// Windows in a row on a face: glass a little proud of the wall, a frame
// round it. `face` is the wall's outer plane along `axis` (0: x, 2: z) and
// `out` the way it faces (+1 or -1); `along` the window centres along the
// other ground axis; `centreY`, `w` and `h` their height, width and height.
struct WindowRow {
  int axis;
  float face, out;
  std::vector<float> along;
  float centreY, w, h;
};
void AddWindows(ModelBuilder& b, int frame, int glass, const WindowRow& row) {
  auto box = [&](int material, float a0, float a1, float y0, float y1, float d0, float d1) {
    const float n0 = row.face + row.out * d0, n1 = row.face + row.out * d1;
    glm::vec3 lo, hi;
    if (row.axis == 2) {
      lo = {a0, y0, std::min(n0, n1)};
      hi = {a1, y1, std::max(n0, n1)};
    } else {
      lo = {std::min(n0, n1), y0, a0};
      hi = {std::max(n0, n1), y1, a1};
    }
    AddBlock(b, material, lo, hi);
  };
  const float t = 0.1f;
  for (float c : row.along) {
    const float a0 = c - row.w / 2, a1 = c + row.w / 2;
    const float y0 = row.centreY - row.h / 2, y1 = row.centreY + row.h / 2;
    box(glass, a0, a1, y0, y1, -0.02f, 0.03f);
    box(frame, a0 - t, a0, y0 - t, y1 + t, -0.02f, 0.07f);
    box(frame, a1, a1 + t, y0 - t, y1 + t, -0.02f, 0.07f);
    box(frame, a0, a1, y1, y1 + t, -0.02f, 0.07f);
    box(frame, a0 - 0.15f, a1 + 0.15f, y0 - t, y0, -0.02f, 0.12f);
    box(frame, c - 0.03f, c + 0.03f, y0, y1, -0.02f, 0.05f);
  }
}

// The capitals the town's signs spell, each on a line: the letter, then its
// 7 rows of 5 cells from the top ('#' a filled cell). A letter without a
// glyph is a space.
constexpr std::string_view kGlyphs = R"(
A .###. #...# #...# ##### #...# #...# #...#
C .#### #.... #.... #.... #.... #.... .####
H #...# #...# #...# ##### #...# #...# #...#
I ##### ..#.. ..#.. ..#.. ..#.. ..#.. #####
L #.... #.... #.... #.... #.... #.... #####
M #...# ##.## #.#.# #.#.# #...# #...# #...#
N #...# #...# ##..# #.#.# #..## #...# #...#
O .###. #...# #...# #...# #...# #...# .###.
P ####. #...# #...# ####. #.... #.... #....
R ####. #...# #...# ####. #.#.. #..#. #...#
S .#### #.... #.... .###. ....# ....# ####.
T ##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
Z ##### ....# ...#. ..#.. .#... #.... #####
)";

// The 7 rows of `letter` (row r's cells at 2 + 6r), or empty.
std::string_view GlyphOf(char letter) {
  for (size_t at = kGlyphs.find('\n'); at != std::string_view::npos && at + 1 < kGlyphs.size();
       at = kGlyphs.find('\n', at + 1))
    if (kGlyphs[at + 1] == letter) return kGlyphs.substr(at + 1, 2 + 6 * 7 - 1);
  return {};
}

// The letters of `text` as raised blocks on the face at z (facing +z), the
// line centred at x `cx` and fitted into `width` by `height` from `y` up:
// each letter 5 cells wide with a cell's gap after it, each run of filled
// cells along a row one block.
void AddLettering(ModelBuilder& b, int material, float cx, float width, float y, float height,
                  float z, std::string_view text) {
  const float columns = 6.0f * static_cast<float>(text.size()) - 1.0f;
  const float cell = std::min(width / columns, height / 7.0f);
  const float left = cx - cell * columns / 2, bottom = y + (height - 7.0f * cell) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view glyph = GlyphOf(text[i]);
    if (glyph.empty()) continue;
    const float x0 = left + cell * 6.0f * static_cast<float>(i);
    for (int row = 0; row < 7; ++row) {
      const std::string_view cells = glyph.substr(2 + 6 * static_cast<size_t>(row), 5);
      const float top = bottom + cell * static_cast<float>(7 - row);
      for (size_t c = 0; c < cells.size();) {
        if (cells[c] != '#') {
          ++c;
          continue;
        }
        size_t end = c;
        while (end < cells.size() && cells[end] == '#') ++end;
        // Read from +z, the line runs towards -x.
        AddBlock(b, material, {2 * cx - x0 - cell * static_cast<float>(end), top - cell, z},
                 {2 * cx - x0 - cell * static_cast<float>(c), top, z + 0.03f});
        c = end;
      }
    }
  }
}

// The school, 24 m wide (x), 6 m high and 12 m deep, its front to +z, its
// origin the box's centre, delivered in the unit box (drawn with that box as
// its `size`): brick with two floors of windows on every side, a
// white band between them, a glazed entrance under a canopy, the sign over
// it, a parapet round the flat roof.
// Palette: 0 brick, 1 white, 2 glass, 3 dark trim, 4 sign.
Model School() {
  ModelBuilder b("town/school", ModelRig::Rig_Static);
  const float hx = 12.0f, hz = 6.0f, h = 6.0f;
  AddBlock(b, 0, {-hx, 0.4f, -hz}, {hx, h - 0.35f, hz});
  AddBlock(b, 3, {-hx - 0.03f, 0, -hz - 0.03f}, {hx + 0.03f, 0.4f, hz + 0.03f});
  AddBlock(b, 1, {-hx - 0.04f, 2.9f, -hz - 0.04f}, {hx + 0.04f, 3.1f, hz + 0.04f});
  AddBlock(b, 3, {-hx - 0.08f, h - 0.35f, -hz - 0.08f}, {hx + 0.08f, h, hz + 0.08f});
  const std::vector<float> front = {-10.0f, -7.5f, -5.0f, -2.5f, 2.5f, 5.0f, 7.5f, 10.0f};
  const std::vector<float> back = {-10.0f, -7.5f, -5.0f, -2.5f, 0.0f, 2.5f, 5.0f, 7.5f, 10.0f};
  const std::vector<float> sides = {-3.5f, 0.0f, 3.5f};
  for (float y : {1.6f, 4.4f}) {
    AddWindows(b, 1, 2, {2, hz, 1, front, y, 1.6f, 1.4f});
    AddWindows(b, 1, 2, {2, -hz, -1, back, y, 1.6f, 1.4f});
    AddWindows(b, 1, 2, {0, hx, 1, sides, y, 1.6f, 1.4f});
    AddWindows(b, 1, 2, {0, -hx, -1, sides, y, 1.6f, 1.4f});
  }
  // The entrance: two glass doors, a canopy on two posts, the sign above.
  AddBlock(b, 3, {-1.3f, 0, hz - 0.02f}, {1.3f, 2.5f, hz + 0.04f});
  for (float x : {-0.6f, 0.6f}) AddBlock(b, 2, {x - 0.5f, 0.1f, hz + 0.04f}, {x + 0.5f, 2.4f, hz + 0.06f});
  AddBlock(b, 3, {-2.6f, 2.7f, hz}, {2.6f, 2.9f, hz + 1.6f});
  for (float x : {-2.4f, 2.4f}) AddBlock(b, 1, {x - 0.08f, 0, hz + 1.4f}, {x + 0.08f, 2.7f, hz + 1.56f});
  AddBlock(b, 4, {-1.9f, 3.35f, hz}, {1.9f, 4.55f, hz + 0.08f});
  AddLettering(b, 3, 0, 3.5f, 3.5f, 0.9f, hz + 0.08f, "SCHOOL");
  b.Palette({Surfaced(Colour("SchoolBrick", 0.7f, 0.38f, 0.3f), "surface_brick"), WhitePaint(), WindowGlass(),
             Colour("SchoolTrim", 0.3f, 0.32f, 0.36f), Colour("SchoolSign", 0.98f, 0.8f, 0.25f)});
  return InUnitBox(FinishProp(b, h / 2), {2 * hx, h, 2 * hz});
}

// The shop's walls round its floor, 18 m wide (x) and 12 m deep, 5 m high,
// open to the sky like the house, its origin on the ground at the floor's
// centre; the front (+z) has the 2.4 m opening of the sliding door with
// shop windows either side and the sign band above. The walls stand where
// the shop's colliders are: back z -6..-5.7, sides x ±8.7..9, front z 5.7..6.
// Palette: 0 walls, 1 frames and coping, 2 glass, 3 sign band, 4 lettering, 5 canopy.
Model Shop() {
  ModelBuilder b("town/shop", ModelRig::Rig_Static);
  const float hx = 9.0f, hz = 6.0f, t = 0.3f, h = 5.0f, door = 1.2f;
  AddBlock(b, 0, {-hx, 0, -hz}, {hx, h, -hz + t});
  AddBlock(b, 0, {-hx, 0, -hz + t}, {-hx + t, h, hz - t});
  AddBlock(b, 0, {hx - t, 0, -hz + t}, {hx, h, hz - t});
  AddBlock(b, 0, {-hx, 0, hz - t}, {-door, h, hz});
  AddBlock(b, 0, {door, 0, hz - t}, {hx, h, hz});
  AddBlock(b, 0, {-door, 2.4f, hz - t}, {door, h, hz});
  // Coping along the top of each wall (the shop has no roof).
  AddBlock(b, 1, {-hx - 0.05f, h, -hz - 0.05f}, {hx + 0.05f, h + 0.12f, -hz + t + 0.05f});
  AddBlock(b, 1, {-hx - 0.05f, h, hz - t - 0.05f}, {hx + 0.05f, h + 0.12f, hz + 0.05f});
  AddBlock(b, 1, {-hx - 0.05f, h, -hz + t + 0.05f}, {-hx + t + 0.05f, h + 0.12f, hz - t - 0.05f});
  AddBlock(b, 1, {hx - t - 0.05f, h, -hz + t + 0.05f}, {hx + 0.05f, h + 0.12f, hz - t - 0.05f});
  // Shop windows, seen from the street and from inside.
  for (const auto& [face, out] : {std::pair{hz, 1.0f}, std::pair{hz - t, -1.0f}})
    AddWindows(b, 1, 2, {2, face, out, {-5.0f, 5.0f}, 1.65f, 5.6f, 2.1f});
  // The sign band over the front, its lettering, a canopy over the door.
  AddBlock(b, 3, {-hx - 0.05f, 3.2f, hz}, {hx + 0.05f, 4.5f, hz + 0.1f});
  AddLettering(b, 4, 0, 6.0f, 3.45f, 0.8f, hz + 0.1f, "MINIMART");
  b.Add(0, 5, MeshShape::MeshShape_Box, {3.4f, 0.1f, 1.3f}, {0, 2.75f, hz + 0.62f}, {-6, 0, 0});
  b.Palette({Surfaced(Colour("ShopWalls", 0.9f, 0.88f, 0.82f), "surface_render"),
             Colour("ShopFrames", 0.3f, 0.32f, 0.36f),
             WindowGlass(), Colour("ShopFront", 0.35f, 0.55f, 0.75f), WhitePaint(),
             Colour("ShopCanopy", 0.22f, 0.42f, 0.62f)});
  return FinishProp(b);
}

// The restaurant, 16 m wide (x), 5 m high and 12 m deep, its front to +z,
// its origin the box's centre, delivered in the unit box (drawn with that box
// as its `size`): terracotta walls, warm lit windows, the door
// 3 m left of the middle, a striped awning along the front, the sign over the door.
// Palette: 0 walls, 1 cream, 2 lit glass, 3 dark green, 4 door, 5 awning red.
Model Restaurant() {
  ModelBuilder b("town/restaurant", ModelRig::Rig_Static);
  const float hx = 8.0f, hz = 6.0f, h = 5.0f, doorX = -3.0f;
  AddBlock(b, 0, {-hx, 0.3f, -hz}, {hx, h - 0.4f, hz});
  AddBlock(b, 1, {-hx - 0.03f, 0, -hz - 0.03f}, {hx + 0.03f, 0.3f, hz + 0.03f});
  AddBlock(b, 1, {-hx - 0.1f, h - 0.4f, -hz - 0.1f}, {hx + 0.1f, h, hz + 0.1f});
  AddWindows(b, 3, 2, {2, hz, 1, {-6.0f, 0.0f, 3.0f, 6.0f}, 1.75f, 2.0f, 1.9f});
  AddWindows(b, 3, 2, {2, -hz, -1, {-5.0f, 0.0f, 5.0f}, 2.0f, 1.6f, 1.4f});
  for (float x : {hx, -hx})
    AddWindows(b, 3, 2, {0, x, x > 0 ? 1.0f : -1.0f, {-3.0f, 1.0f}, 2.0f, 1.6f, 1.4f});
  // The door: wood with a lit pane, in a dark green frame.
  AddBlock(b, 3, {doorX - 0.85f, 0, hz - 0.02f}, {doorX + 0.85f, 2.55f, hz + 0.06f});
  AddBlock(b, 4, {doorX - 0.7f, 0, hz + 0.06f}, {doorX + 0.7f, 2.4f, hz + 0.09f});
  AddBlock(b, 2, {doorX - 0.45f, 1.2f, hz + 0.09f}, {doorX + 0.45f, 2.1f, hz + 0.1f});
  // The awning: stripes sloping out 1.4 m from 3.3 m down to 2.8 m, a valance at its edge.
  const float stripe = 0.5f;
  const float slope = glm::degrees(std::atan2(0.5f, 1.4f));
  int n = 0;
  for (float x = -hx; x < hx - 0.01f; x += stripe, ++n) {
    const int colour = n % 2 == 0 ? 5 : 1;
    b.Add(0, colour, MeshShape::MeshShape_Box, {stripe, 0.05f, 1.49f},
          {x + stripe / 2, 3.05f, hz + 0.7f}, {slope, 0, 0});
    AddBlock(b, colour, {x, 2.55f, hz + 1.38f}, {x + stripe, 2.82f, hz + 1.42f});
  }
  AddBlock(b, 3, {doorX - 1.5f, 3.55f, hz}, {doorX + 1.5f, 4.4f, hz + 0.08f});
  AddLettering(b, 1, doorX, 2.4f, 3.72f, 0.5f, hz + 0.08f, "PIZZA");
  b.Palette({Surfaced(Colour("Terracotta", 0.82f, 0.5f, 0.32f), "surface_render"),
             Colour("Cream", 0.97f, 0.93f, 0.82f),
             Colour("LitGlass", 0.98f, 0.86f, 0.55f), Colour("RestaurantGreen", 0.2f, 0.38f, 0.3f),
             Colour("RestaurantDoor", 0.42f, 0.26f, 0.16f), Colour("AwningRed", 0.78f, 0.2f, 0.2f)});
  return InUnitBox(FinishProp(b, h / 2), {2 * hx, h, 2 * hz});
}

// The restaurant's terrace in front of it, 14 m wide (x) and 1.7 m deep, its
// origin on the ground at its middle: a deck, planters at both ends and two
// tables with chairs under parasols on its east half (the door's half is left clear).
// Palette: 0 deck, 1 planter, 2 shrubs, 3 table and chairs, 4 parasol.
Model Terrace() {
  ModelBuilder b("town/terrace", ModelRig::Rig_Static);
  const float hx = 7.0f, hz = 0.85f;
  for (float z = -hz; z < hz - 0.01f; z += 0.17f) AddBlock(b, 0, {-hx, 0, z}, {hx, 0.03f, z + 0.16f});
  for (float x : {-hx + 0.4f, hx - 0.4f}) {
    AddBlock(b, 1, {x - 0.35f, 0.03f, -0.35f}, {x + 0.35f, 0.6f, 0.35f});
    b.Add(0, 2, MeshShape::MeshShape_Sphere, {0.8f, 0.6f, 0.8f}, {x, 0.75f, 0}, {}, 7);
  }
  for (float x : {2.6f, 5.0f}) {
    b.Add(0, 3, MeshShape::MeshShape_Cylinder, {0.7f, 0.04f, 0.7f}, {x, 0.74f, 0}, {}, 10);
    b.Add(0, 3, MeshShape::MeshShape_Cylinder, {0.06f, 0.72f, 0.06f}, {x, 0.39f, 0}, {}, 6);
    b.Add(0, 3, MeshShape::MeshShape_Cylinder, {0.4f, 0.03f, 0.4f}, {x, 0.045f, 0}, {}, 8);
    for (float side : {-0.6f, 0.6f}) {
      AddBlock(b, 3, {x + side - 0.2f, 0.42f, -0.2f}, {x + side + 0.2f, 0.46f, 0.2f});
      const float back = side > 0 ? x + side + 0.17f : x + side - 0.2f;
      AddBlock(b, 3, {back, 0.46f, -0.2f}, {back + 0.03f, 0.85f, 0.2f});
      for (float lx : {x + side - 0.18f, x + side + 0.15f})
        for (float lz : {-0.18f, 0.15f}) AddBlock(b, 3, {lx, 0.03f, lz}, {lx + 0.03f, 0.42f, lz + 0.03f});
    }
    b.Add(0, 3, MeshShape::MeshShape_Cylinder, {0.04f, 1.5f, 0.04f}, {x, 1.5f, 0}, {}, 6);
    b.Add(0, 4, MeshShape::MeshShape_Cylinder, {2.0f, 0.08f, 2.0f}, {x, 2.25f, 0}, {}, 8);
    b.Add(0, 4, MeshShape::MeshShape_Cylinder, {1.1f, 0.1f, 1.1f}, {x, 2.33f, 0}, {}, 8);
  }
  b.Palette({Surfaced(Colour("Deck", 0.62f, 0.45f, 0.3f), "surface_floorboards"), Colour("Planter", 0.5f, 0.5f, 0.52f),
             Colour("Shrub", 0.3f, 0.55f, 0.28f), Colour("TerraceFurniture", 0.25f, 0.25f, 0.27f),
             Colour("Parasol", 0.96f, 0.94f, 0.86f)});
  return FinishProp(b);
}

// The park's paths and beds over its 30 m square of grass, its origin on the
// ground at the park's centre: a gravel path along x south of the pond (behind
// the bench there), one along z from a gravel car park by the road, a stone kerb round
// the pond (8 m across, at x -2, z 4), two flower beds.
// Palette: 0 gravel, 1 stone, 2 soil, 3..5 flowers.
Model Park() {
  ModelBuilder b("town/park", ModelRig::Rig_Static);
  AddBlock(b, 0, {-15.0f, 0, -3.6f}, {15.0f, 0.03f, -2.3f});
  AddBlock(b, 0, {6.3f, 0, -10.3f}, {7.5f, 0.03f, -3.6f});
  AddBlock(b, 0, {6.0f, 0, -12.7f}, {14.0f, 0.03f, -10.3f});  // where a car parks off the road
  AddBlock(b, 0, {6.3f, 0, -2.3f}, {7.5f, 0.03f, 15.0f});
  AddRing(b, 1, {-2.0f, 0, 4.0f}, 4.15f, 0.35f, 0.12f, 20);
  uint32_t seed = 3;
  auto next = [&seed] { return NextRandom(seed); };
  for (const glm::vec4& bed : {glm::vec4(-11.0f, -12.0f, 3.0f, 1.6f), glm::vec4(11.0f, -7.0f, 2.4f, 2.4f)}) {
    const float x0 = bed.x - bed.z / 2, z0 = bed.y - bed.w / 2;
    AddBlock(b, 2, {x0, 0, z0}, {x0 + bed.z, 0.12f, z0 + bed.w});
    for (float x = x0 + 0.2f; x < x0 + bed.z - 0.1f; x += 0.35f)
      for (float z = z0 + 0.2f; z < z0 + bed.w - 0.1f; z += 0.35f)
        b.Add(0, 3 + static_cast<int>(next() * 2.99f), MeshShape::MeshShape_Box,
              glm::vec3(0.14f + 0.08f * next()), {x, 0.2f, z}, {0, 45, 0});
  }
  b.Palette({Colour("Gravel", 0.8f, 0.74f, 0.6f), Colour("PondStone", 0.62f, 0.62f, 0.6f),
             Colour("Soil", 0.42f, 0.3f, 0.2f), Colour("FlowerRed", 0.9f, 0.3f, 0.35f),
             Colour("FlowerYellow", 0.98f, 0.85f, 0.3f), Colour("FlowerViolet", 0.65f, 0.45f, 0.85f)});
  return FinishProp(b);
}

// The lines of a small football pitch, 20 m long (x) and 13 m wide, its
// origin on the ground at the centre spot: touch and goal lines, the halfway
// line, the centre circle and a penalty area at each end. Palette: 0 paint.
Model PitchLines() {
  ModelBuilder b("town/pitch", ModelRig::Rig_Static);
  const float hx = 10.0f, hz = 6.5f, w = 0.06f, top = 0.012f;
  AddBlock(b, 0, {-hx - w, 0, -hz - w}, {hx + w, top, -hz + w});
  AddBlock(b, 0, {-hx - w, 0, hz - w}, {hx + w, top, hz + w});
  for (float x : {-hx, 0.0f, hx}) AddBlock(b, 0, {x - w, 0, -hz + w}, {x + w, top, hz - w});
  AddRing(b, 0, {0, 0, 0}, 1.8f, 2 * w, top, 24);
  b.Add(0, 0, MeshShape::MeshShape_Cylinder, {0.3f, top, 0.3f}, {0, top / 2, 0}, {}, 8);
  for (float end : {-1.0f, 1.0f}) {
    const float goal = end * hx, inner = end * (hx - 3.0f);
    AddBlock(b, 0, {std::min(goal, inner), 0, -3.0f - w}, {std::max(goal, inner), top, -3.0f + w});
    AddBlock(b, 0, {std::min(goal, inner), 0, 3.0f - w}, {std::max(goal, inner), top, 3.0f + w});
    AddBlock(b, 0, {inner - w, 0, -3.0f + w}, {inner + w, top, 3.0f - w});
  }
  b.Palette({WhitePaint()});
  return FinishProp(b);
}

}  // namespace

void BuildStreetModels(std::vector<Model>& into) {
  // The streets make a loop round the school: the street along z -18, the
  // back street behind the school along z -50, and a side street between
  // them at each end of the block (x -64 and x -14). Where a side street
  // meets a street the kerbs turn round corners as deep as the pavement.
  constexpr float kSide = 2.3f;  // the side streets' and the back street's pavements
  StreetPlan street;
  street.north = {{-54.0f, -46.0f}, {11.5f, 16.5f}};  // the park's car park, the family's drive
  street.south = {{-68.0f, -60.0f, kSide, kSide}, {-18.0f, -10.0f, kSide, kSide}};  // the side streets
  street.laybys = {{-34.0f, -26.0f}, {56.0f, 64.0f}};  // at the school, at the restaurant
  street.crossing = -40.0f;                            // in front of the school
  into.push_back(Street(street));
  // A side street, 24 m from the street's carriageway to the back street's,
  // along its own x (the scene turns it north-south).
  StreetPlan side;
  side.name = "town/side-street";
  side.halfLength = 12.0f;
  side.pavement = side.southPavement = kSide;
  side.inset = kSide;
  into.push_back(Street(side));
  // The back street from the west side street's outer pavement to the east
  // one's, its origin at x -39: the side streets turn into it from the north.
  StreetPlan back;
  back.name = "town/back-street";
  back.halfLength = 31.3f;
  back.pavement = back.southPavement = kSide;
  back.caps = kSide;
  back.north = {{-29.0f, -21.0f, 0.0f, kSide}, {21.0f, 29.0f, kSide, 0.0f}};
  back.crossing = -1.0f;  // behind the school's back door
  into.push_back(Street(back));
  into.push_back(School());
  into.push_back(Shop());
  into.push_back(Restaurant());
  into.push_back(Terrace());
  into.push_back(Park());
  into.push_back(PitchLines());
}

}  // namespace hearth
