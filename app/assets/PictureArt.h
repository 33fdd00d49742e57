// The game's own 2D pictures, drawn from code: the main menu's background,
// the lock on closed levels, the play icons (pause, info, controls, door,
// car, pass) and the cross-promotion banners. The build writes them as PNG
// files into build/assets/pictures/ (hearth-assets). Shapes are drawn from
// their distance functions, so every edge is smooth.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace hearth::art {

// RGBA pixels, straight alpha, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  glm::vec4 At(int x, int y) const;
};

// Signed distance in pixels from a point to a shape: negative inside.
using Shape = std::function<float(glm::vec2)>;

class Painter {
 public:
  Painter(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Fill(const glm::vec4& color);
  void VerticalGradient(const glm::vec4& top, const glm::vec4& bottom);
  // `shape` over the pixels of `min`..`max` (its bounding box), blended over.
  void Draw(const Shape& shape, const glm::vec4& color, glm::vec2 min, glm::vec2 max);
  void Draw(const Shape& shape, const glm::vec4& color);
  // Keeps only what lies inside `shape` (the rest turns transparent).
  void Clip(const Shape& shape);
  // A soft glow: colour fading out over `radius` pixels outside the shape.
  void Glow(const Shape& shape, const glm::vec4& color, float radius);
  // Text centred on `centre`, `pixels` high, in the TrueType font file; false
  // (and nothing drawn) when the font cannot be read.
  bool Text(const std::filesystem::path& font, std::string_view text, glm::vec2 centre,
            float pixels, const glm::vec4& color);
  Image Finish() const;

 private:
  void Blend(int x, int y, const glm::vec4& color, float coverage);
  int width_, height_;
  std::vector<glm::vec4> px_;  // straight colour, alpha in w
};

// Shapes.
Shape Circle(glm::vec2 centre, float radius);
Shape Ellipse(glm::vec2 centre, glm::vec2 radii);
Shape Box(glm::vec2 min, glm::vec2 max, float round = 0.0f);
Shape Capsule(glm::vec2 a, glm::vec2 b, float radius);
Shape Polygon(std::vector<glm::vec2> points);
Shape Ring(glm::vec2 centre, float radius, float thickness);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);

struct NamedPicture {
  std::string name;
  Image image;
};

// stb_image_write's output callback that appends to the std::string given as its context.
void AppendToString(void* context, void* data, int size);

// The names drawn here, in a fixed order.
const std::vector<std::string>& PictureNames();
// Draws the picture of that name (text with `font`); false for an unknown name.
bool DrawPicture(std::string_view name, const std::filesystem::path& font, Image& out);

}  // namespace hearth::art
