// The minimap: a square top-down view around the tracked object, drawn in
// the rectangle of its UI object, or (when it is on no UI object) in the
// top-right corner of the window under every canvas, so panels and fades
// cover it. It shows
// - the floor plan: the footprints of the boxes, planes and cylinders within
//   reach, and the upward faces of the models (walls, windows, buildings, the
//   street and its markings, furniture; not people, the dog or a ball), in
//   their colours, lowest first (ceilings and roofs above the tracked object
//   are left out, so a room shows from inside);
// - the tracked object at the centre as an arrow along its heading (up when
//   the map turns with it, and then a "N" on the rim towards +z);
// - the markers whose active flag is on, as their icon or a dot of their
//   colour; one beyond the map's edge is pinned to the edge, smaller, so it
//   still shows the way. Switched-off markers are not drawn.
// The map takes no pointers: a drag over it still turns the view.
#pragma once

#include <glm/vec2.hpp>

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

// Draws `map` of `engine`'s scenes into `rect`, faded by `alpha` (a canvas group's).
void DrawMinimap(ImDrawList* list, const UiFonts& fonts, Pictures& pictures, Engine& engine,
                 const Minimap& map, const UiRect& rect, float scale, float alpha);

}  // namespace hearth::desktop
