// One drawn frame of the game: the 3D view, then the UI canvases over it,
// then the overlays (ads, notices, the frame-rate line), through Dear ImGui's
// OpenGL 3 back end. The desktop program and the frame benchmark share it.
//
// Contract: optionally Prepare (on any thread, before Init: the UI's fonts
// and the pictures' files need no GL, so the program does this while the
// window opens); Init once after the window opened; then per frame BeginFrame,
// DrawWorld (inside the engine's draw step, or directly while the game is
// paused), any drawing on GetOverlayList, EndFrame, and the window's Swap.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

#include "desktop/Pictures.h"
#include "desktop/SceneRenderer.h"
#include "desktop/UiPointers.h"
#include "desktop/UiRenderer.h"

struct ImDrawList;
struct ImGuiContext;

namespace hearth {
class Engine;
}

namespace hearth::desktop {

class Window;

struct DrawTimings {
  double worldMs = 0;   // 3D view: collecting, shadow pass, draw calls
  double uiMs = 0;      // UI walk and draw lists
  double submitMs = 0;  // handing the draw lists to GL
  // CPU time of this thread from BeginFrame to EndFrame: our renderer and UI
  // with the driver's work on this thread, without waiting for the picture.
  double cpuMs = 0;
};

class FrameDrawer {
 public:
  // `folders`: where pictures and fonts are found (content/, then build/assets/).
  explicit FrameDrawer(const AssetFolders& folders);
  ~FrameDrawer();
  FrameDrawer(const FrameDrawer&) = delete;
  FrameDrawer& operator=(const FrameDrawer&) = delete;

  // Builds the UI font atlas and decodes the pictures `pictures` names (null:
  // every picture file) ahead, without GL. Init does what is left of it.
  void Prepare(const std::unordered_set<std::string>* pictures = nullptr);
  bool Init(Window& window, const LightDef& light, std::string& error);
  void BeginFrame();
  void DrawWorld(Engine& engine, UiPointers& pointers);
  ImDrawList* GetOverlayList() const;
  // Pixels at the top that the minimap keeps clear (a banner across the top).
  void SetTopInset(float pixels) { ui_renderer_.SetTopInset(pixels); }
  void EndFrame();

  const UiFonts& GetFonts() const { return fonts_; }
  Pictures& GetPictures() { return pictures_; }
  const DrawTimings& GetTimings() const { return timings_; }
  const ViewStats& GetViewStats() const { return view_; }
  // The world's shadow detail (SceneRenderer::SetShadowDetail).
  void SetShadowDetail(float fraction) { scene_.SetShadowDetail(fraction); }
  int GetShadowMapSize() const { return scene_.GetShadowMapSize(); }
  const UiStats& GetUiStats() const { return ui_; }

 private:
  Window* window_ = nullptr;
  AssetFolders folders_;
  Pictures pictures_;
  UiFonts fonts_;
  SceneRenderer scene_;
  UiRenderer ui_renderer_;
  ImGuiContext* imgui_ = nullptr;
  bool backendsUp_ = false;
  unsigned fontTexture_ = 0;  // the UI's letters, one byte a pixel (0: the back end's own)
  bool prepared_ = false;
  DrawTimings timings_;
  double frameCpuStart_ = 0;
  ViewStats view_;
  UiStats ui_;
};

}  // namespace hearth::desktop
