// The minimap: a square top-down view around the tracked object, drawn in
// the rectangle of its UI object, or (when it is on no UI object) in the
// top-right corner of the window under every canvas, so panels and fades
// cover it. It shows
// - the floor plan: the footprints of the boxes, planes and cylinders within
//   reach, and the upward faces of the models (walls, windows, buildings, the
//   street and its markings, furniture; not people, the dog or a ball, nor
//   the tracked object and its children), in their colours, lowest first
//   (ceilings and roofs above the tracked object are left out, so a room
//   shows from inside);
// - the tracked object at the centre as an arrow along its heading (up when
//   the map turns with it, and then a "N" on the rim towards +z);
// - the markers whose active flag is on, as their icon or a dot of their
//   colour; one beyond the map's edge is pinned to the edge, smaller, so it
//   still shows the way. Switched-off markers are not drawn.
// The map takes no pointers: a drag over it still turns the view.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <unordered_map>
#include <vector>

#include "desktop/Gl.h"
#include "desktop/UiLayout.h"

struct ImDrawList;

namespace hearth {
class Engine;
class Minimap;
}  // namespace hearth

namespace hearth::desktop {

class Pictures;
class UiFonts;

// Side of the map and its distance from the window's edges, reference pixels.
inline constexpr float kMinimapSize = 210.0f;
inline constexpr float kMinimapMargin = 20.0f;

// The map's square in a window of `screen` pixels, below `topInset` pixels
// kept free at the top (a banner across the top).
UiRect PlaceMinimap(glm::vec2 screen, float scale, float topInset);

// Where a map point (Minimap::ToMap: -1..1 from the centre to the edges, y
// up) is drawn: inside `edge` (< 1, leaving room for the marker) it stays,
// beyond it moves along its direction onto the edge and `pinned` is set.
glm::vec2 PinToEdge(glm::vec2 map, float edge, bool& pinned);

// Window pixels of a map point in `rect` (y down).
glm::vec2 MapToRect(const UiRect& rect, glm::vec2 map);

// The map's floor plan drawn once into a picture, north up and wider than
// the map, and drawn from that picture, turned and moved with the tracked
// object, while nothing on the plan changes: thousands of outline triangles
// a frame become one square. It is drawn again when the tracked object nears
// the picture's edge or climbs or drops, when the map's size changes, and
// when anything on the plan moves, changes colour, comes or goes.
class MinimapPlanCache {
 public:
  MinimapPlanCache() = default;
  ~MinimapPlanCache();
  MinimapPlanCache(const MinimapPlanCache&) = delete;
  MinimapPlanCache& operator=(const MinimapPlanCache&) = delete;

  // Draws the plan of `map` into `rect` of `list` (clipped to it), faded by
  // `alpha`; false when it cannot (the driver draws into no picture, or the
  // map is too large for one): the plan is then the caller's to draw.
  bool DrawPlan(ImDrawList* list, Engine& engine, const Minimap& map, const UiRect& rect,
                float alpha);
  // Times the plan's picture was drawn.
  int GetRedrawCount() const { return redraws_; }

 private:
  // The picture and its framebuffer at `size` pixels square.
  bool Prepare(int size);
  // What the plan shows, in one number: each planned renderer, where it is
  // and what it wears.
  size_t Signature(Engine& engine, const GameObject* target);

  // Where each planned renderer was placed when its object's change stamp
  // was last read: worked out again only when the stamp changed, so still
  // things cost a look-up a frame (and an object set again where it already
  // stood does not draw the plan again).
  struct Placed {
    uint64_t stamp = 0;
    glm::vec3 size{0.0f};
    glm::mat4 matrix{0.0f};
    uint32_t seen = 0;  // the signature it was last part of
  };
  std::unordered_map<const void*, Placed> placed_;
  uint32_t signatures_ = 0;

  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;         // the picture's side in pixels
  bool failed_ = false;  // the driver cannot draw into a picture: the plan is drawn each frame
  bool valid_ = false;
  glm::vec3 centre_{0.0f};  // the world point at the picture's middle
  float reach_ = 0.0f;      // metres from the middle to the picture's edges
  float feet_ = 0.0f;       // the height the ceilings were cut at
  float side_ = 0.0f;       // the map's side in window pixels it was drawn for
  size_t signature_ = 0;    // of what the plan showed
  int redraws_ = 0;
};

// Points drawn on every minimap as rings over its markers, whether their
// objects are on or not: the designer's overlay shows every objective of
// the level this way. Empty (the default): none.
struct MapPin {
  glm::vec3 world{0.0f};
  glm::vec4 color{1.0f};
};
void SetMinimapPins(std::vector<MapPin> pins);

// Draws `map` of `engine`'s scenes into `rect`, faded by `alpha` (a canvas
// group's); the floor plan from `cache` when given.
void DrawMinimap(ImDrawList* list, const UiFonts& fonts, Pictures& pictures, Engine& engine,
                 const Minimap& map, const UiRect& rect, float scale, float alpha,
                 MinimapPlanCache* cache = nullptr);

}  // namespace hearth::desktop
