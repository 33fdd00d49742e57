// Draws the UI over the 3D view: every enabled canvas on an active object, in
// order of sortingOrder (ties: scene order), each as a tree walk that lays out
// its widgets (UiLayout.h), multiplies the canvas-group alphas on the way down
// and draws images, texts, buttons and scrollbars with Dear ImGui's draw
// lists. Each drawn widget is kept as a hit area for the pointers.
//
// A UI object with a Joystick component is an on-screen stick: its rectangle
// is the area a pointer drags (sending the component's two axes), drawn as a
// ring of the component's radius with a knob that follows the pointer.
//
// A canvas that is a car's dashboard (VehicleController::dashboard) gets the
// car's wheel and pedals drawn over its own widgets where it has none of
// its own (Dashboard.h). A minimap on a UI object (a RectTransform under a
// canvas) is drawn in its rectangle with that canvas; one elsewhere in the
// window's top-right corner, under every canvas (MinimapView.h).
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/MinimapView.h"
#include "desktop/PanelFades.h"
#include "desktop/Pictures.h"
#include "desktop/UiLayout.h"
#include "desktop/UiPointers.h"

struct ImDrawList;
struct ImFont;

namespace hearth {
class Engine;
class GameObject;
class Image;
class Scrollbar;
class Text;
class VehicleController;
}  // namespace hearth

namespace hearth::desktop {

// The UI's fonts (FontFiles.h) at a few sizes, so text is never scaled up
// much: Comfortaa's regular weight for small text, its bold weight for
// labels and titles, each with DejaVu Sans merged in for the letters it lacks.
class UiFonts {
 public:
  // Adds the fonts found in `folders` to ImGui's atlas (before the renderer
  // builds it). Without Comfortaa, DejaVu from the folders or `systemFallback`
  // writes everything; without any, ImGui's own font. False, with a warning,
  // when Comfortaa is missing.
  bool Load(const AssetFolders& folders, const std::string& systemFallback);
  ImFont* Pick(float pixels) const;
  // The file that writes most text (for the F3 line and tests).
  const std::string& GetMainFile() const { return mainFile_; }

 private:
  bool Add(const std::string& file, const std::string& merged, float size, bool bold);
  std::vector<std::pair<float, ImFont*>> regular_;
  std::vector<std::pair<float, ImFont*>> bold_;
  std::string mainFile_;
};

// How text sits in a box: wrapped at blanks into lines no wider than the box;
// text that still does not fit (too many lines, or a word wider than the
// box) is set smaller, down to kSmallestTextShare of its size. `fits` is
// false when even that is not enough (the text then spills or is cut).
inline constexpr float kLineSpacing = 1.15f;
inline constexpr float kSmallestTextShare = 0.55f;
struct TextLine {
  size_t begin = 0, end = 0;  // bytes of the text
};
struct TextLayout {
  float pixels = 0.0f;  // the size used
  std::vector<TextLine> lines;
  glm::vec2 size{0.0f};  // of the block
  bool fits = true;
};
TextLayout LayOutText(const UiFonts& fonts, std::string_view text, float pixels, glm::vec2 box);

// Text laid out in a rectangle (LayOutText): wrapped lines, aligned left,
// centre or right, the block centred vertically.
void DrawTextBlock(ImDrawList* list, const UiFonts& fonts, const UiRect& rect,
                   std::string_view text, float pixels, const glm::vec4& color,
                   std::string_view alignment);

// A colour with `alpha` multiplied in, as ImGui's packed 32-bit colour.
unsigned int PackColor(const glm::vec4& color, float alpha = 1.0f);

struct UiStats {
  int canvases = 0;
  int widgets = 0;
  int mapPlansDrawn = 0;  // the minimap's plan drawn afresh this frame (0: the kept picture shown)
};

class UiRenderer {
 public:
  UiRenderer(Pictures& pictures, const UiFonts& fonts) : pictures_(pictures), fonts_(fonts) {}

  // Draws into `list` for a window of `width` x `height` pixels and hands the
  // drawn widgets to `pointers` as this frame's hit areas.
  UiStats Draw(Engine& engine, ImDrawList* list, float width, float height, UiPointers& pointers);
  // Pixels at the top of the window that the minimap keeps clear (a banner there).
  void SetTopInset(float pixels) { topInset_ = pixels; }

 private:
  struct Walk {
    ImDrawList* list;
    float scale;
    UiPointers* pointers;
    std::vector<UiHit> hits;
    UiStats stats;
    std::vector<std::pair<Handle, VehicleController*>> dashboards;  // canvas object, its car
    Engine* engine;
    float screenArea;  // window pixels
    glm::vec2 window;  // window pixels
  };
  struct Context {
    float alpha = 1.0f;
    Handle button;
    std::string buttonPath;
    Handle scrollbar;
    Handle joystick;
    float joystickRadius = 0.0f;  // window pixels; 0: half the area's smaller side
    bool vertical = false;
    float handleSize = 0.2f;
    UiRect handleRect;  // where the scrollbar's "Handle" child goes
    bool hasHandleRect = false;
    // What moves only the picture, never where presses land: an opening
    // panel's fade and rise, a pressed button's push down (window pixels).
    float drawAlpha = 1.0f;
    glm::vec2 shift{0.0f};
  };
  void DrawObject(Walk& walk, GameObject& object, const UiRect& parent, Context context,
                  bool fillParent = false);
  void DrawImage(Walk& walk, const Image& image, const UiRect& rect, const glm::vec4& tint);
  void DrawScrollbarHandle(Walk& walk, const Scrollbar& bar, const UiRect& handle, float alpha);
  void DrawJoystick(Walk& walk, const GameObject& joystick, const UiRect& rect, float radius,
                    float alpha, bool hasImage);
  // `firstHit`: the canvas's own hit areas start there.
  void DrawCarControls(Walk& walk, const GameObject& canvas, const UiRect& rect, float alpha,
                       size_t firstHit);

  Pictures& pictures_;
  const UiFonts& fonts_;
  float topInset_ = 0.0f;
  MinimapPlanCache minimap_;  // the game shows one map at a time
  PanelFades fades_;          // closing panels, drawn on as they fade
};

// The handle's rectangle of a scrollbar in `rect`.
UiRect GetScrollbarHandleRect(const UiRect& rect, bool vertical, float handleSize, float value);

}  // namespace hearth::desktop
