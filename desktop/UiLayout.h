// Placing UI widgets on the window: canvases are laid out from a 1280 x 720
// reference and scaled to fit any window, keeping the layout's proportions
// between width and height. The scale is the geometric mean of the two
// ratios, so a wide window neither crops nor shrinks the panels much, but
// never so large that the layout gets narrower than 1280 or shorter than 672
// reference pixels: on a phone held sideways (2:1 and wider) or a 4:3 tablet
// the panels shrink a little rather than run into each other.
//
// Rectangles here are in window pixels with y growing downwards, the way the
// window and the pointer count; RectTransform values are in reference pixels
// with y growing upwards.
#pragma once

#include <glm/vec2.hpp>

namespace hearth {
class GameObject;
class RectTransform;
}

namespace hearth::desktop {

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;
// The least height, in reference pixels, the layout is given below the top
// banner. The tallest screen, level selection (back, four rows of levels,
// reset), needs about 670; a 16:9 window under its banner gives 673.
inline constexpr float kMinimumReferenceHeight = 672.0f;

struct UiRect {
  glm::vec2 min{0.0f};  // top left
  glm::vec2 max{0.0f};  // bottom right
  glm::vec2 Size() const { return max - min; }
  glm::vec2 Centre() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// Window pixels per reference pixel for a window of `width` x `height`.
float GetCanvasScale(float width, float height);

// A button takes presses over at least this many reference pixels each way,
// centred on it, however small it is drawn: 48 dp on the smallest layout
// (a phone's 844 x 390, where the layout keeps 672 reference pixels of
// height), the least a finger can hit.
inline constexpr float kTouchTargetReference = 84.0f;
UiRect GetTouchTarget(const UiRect& drawn, float scale);

// The rectangle of a widget with `rect` inside `parent`; no RectTransform
// fills the parent. `scale` is GetCanvasScale of the window.
UiRect PlaceRect(const UiRect& parent, const RectTransform* rect, float scale);

// Where canvases are laid out: the window below what covers its top (the
// top ad banner, `topInset` window pixels tall), and the scale for that area.
// Every screen's content then sits below the banner at any window size.
struct SafeArea {
  UiRect rect;
  float scale = 1.0f;
};
SafeArea GetSafeArea(glm::vec2 window, float topInset);

// The window rectangle of a UI object: its canvas fills the safe area and
// each RectTransform below places its child, as the UI is drawn.
UiRect PlaceObject(const GameObject& object, const SafeArea& area);

}  // namespace hearth::desktop
