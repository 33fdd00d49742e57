#include "app/assets/AppIcon.h"

#include <cmath>

namespace hearth::art {

namespace {

using glm::vec2;
using glm::vec4;

vec4 Rgb(float r, float g, float b, float a = 1.0f) {
  return {r, g, b, a};
}

}  // namespace

const std::vector<AppIconSize>& AppIconSizes() {
  static const std::vector<AppIconSize> kSizes = {
      {"icon-192.png", 192, false},
      {"icon-512.png", 512, false},
      {"icon-maskable-512.png", 512, true},
      // iOS rounds the corners itself and shows transparency as black.
      {"apple-touch-icon.png", 180, true},
  };
  return kSizes;
}

Image DrawAppIcon(int pixels, bool maskable) {
  Painter p(pixels, pixels);
  // Drawn on a 512 grid, scaled to the size asked for.
  const float k = static_cast<float>(pixels) / 512.0f;
  auto at = [k](float x, float y) { return vec2(x, y) * k; };
  // A maskable icon keeps what matters inside a circle of 40 % of its width;
  // the tile's house is drawn larger.
  const float s = maskable ? 0.78f : 0.92f;
  auto house = [&](float x, float y) { return at(256 + (x - 256) * s, 276 + (y - 276) * s); };

  const Shape tile = maskable ? Box({0, 0}, at(512, 512)) : Box(at(16, 16), at(496, 496), 96 * k);
  const vec4 skyTop = Rgb(0.16f, 0.2f, 0.36f), skyBottom = Rgb(0.93f, 0.62f, 0.4f);
  p.VerticalGradient(skyTop, skyBottom);
  p.Glow(Circle(house(256, 300), 120 * k * s), Rgb(1.0f, 0.8f, 0.45f, 0.55f), 150 * k * s);
  p.Draw(Circle(house(392, 112), 26 * k * s), Rgb(1.0f, 0.95f, 0.78f));
  // The ground the house stands on.
  p.Draw(Ellipse(at(256, 575), vec2(430, 180) * k), Rgb(0.3f, 0.5f, 0.3f));
  // Chimney, walls, roof, the eave's shadow.
  p.Draw(Box(house(318, 128), house(352, 220), 4 * k), Rgb(0.55f, 0.27f, 0.22f));
  p.Draw(Box(house(130, 238), house(382, 430), 10 * k), Rgb(0.98f, 0.93f, 0.83f));
  p.Draw(Polygon({house(102, 250), house(256, 120), house(410, 250)}), Rgb(0.82f, 0.33f, 0.25f));
  p.Draw(Box(house(102, 240), house(410, 258), 8 * k), Rgb(0.66f, 0.25f, 0.19f));
  // Two lit windows and the door.
  for (float x : {156.0f, 298.0f}) {
    p.Draw(Box(house(x - 4, 282), house(x + 62, 348), 8 * k), Rgb(0.55f, 0.38f, 0.26f));
    p.Draw(Box(house(x, 286), house(x + 58, 344), 6 * k), Rgb(1.0f, 0.86f, 0.48f));
    p.Draw(Box(house(x + 27, 286), house(x + 31, 344)), Rgb(0.55f, 0.38f, 0.26f));
  }
  p.Draw(Box(house(228, 330), house(284, 430), 12 * k), Rgb(0.5f, 0.3f, 0.19f));
  p.Draw(Circle(house(272, 384), 5 * k), Rgb(1.0f, 0.85f, 0.4f));
  // A heart over the door: the family's home.
  const float hr = 17 * k * s;
  const vec2 hc = house(256, 198);
  p.Draw(Union(Union(Circle(hc + vec2(-hr * 0.9f, 0), hr), Circle(hc + vec2(hr * 0.9f, 0), hr)),
               Polygon({hc + vec2(-hr * 1.85f, hr * 0.35f), hc + vec2(hr * 1.85f, hr * 0.35f),
                        hc + vec2(0, hr * 2.3f)})),
         Rgb(0.95f, 0.4f, 0.45f));
  if (!maskable) p.Clip(tile);
  return p.Finish();
}

}  // namespace hearth::art
