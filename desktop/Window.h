// The game window: an SDL2 window with an OpenGL 3.3 core context.
//
// Contract: one Window at a time, created after SDL_Init(SDL_INIT_VIDEO);
// every GL call happens on the thread that created it, between Open and the
// destructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace hearth::desktop {

struct WindowDef {
  std::string title = "Hearth";
  int width = 1280;  // pixels
  int height = 720;  // pixels
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;  // adaptive where the driver has it, else plain
  bool visible = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and its GL context; false with `error` set when it cannot.
  bool Open(const WindowDef& def, std::string& error);
  SDL_Window* GetSdlWindow() const { return window_; }
  void* GetGlContext() const { return context_; }

  // Drawable size in pixels (differs from the window size on high-DPI screens).
  int GetWidth() const;
  int GetHeight() const;
  void ToggleFullscreen();
  bool IsFullscreen() const { return fullscreen_; }
  void SetVsync(bool on);
  // True when swaps wait for the display (the driver took the swap interval).
  bool HasVsync() const { return vsync_; }
  void Swap();

  // The back buffer as tightly packed RGBA rows, top row first.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
};

// Writes RGBA rows (top row first) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace hearth::desktop
