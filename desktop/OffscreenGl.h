// An OpenGL 3.3 core context with no window, for drawing pictures into
// framebuffers: EGL on Mesa's surfaceless platform, which needs no display
// at all (build machines, CI), else a hidden SDL window where a display is
// reachable.
//
// Contract: Open once; the context is current on the calling thread until
// the object goes.
#pragma once

#include <string>

struct SDL_Window;

namespace hearth::desktop {

class OffscreenGl {
 public:
  OffscreenGl() = default;
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  // False with the reasons of every way tried in `error`.
  bool Open(std::string& error);
  // "EGL (surfaceless)" or "SDL hidden window": for messages.
  const char* GetKind() const { return kind_; }

 private:
  bool OpenEgl(std::string& error);
  bool OpenSdl(std::string& error);

  void* eglDisplay_ = nullptr;
  void* eglContext_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* sdlContext_ = nullptr;
  bool sdlUp_ = false;
  const char* kind_ = "none";
};

}  // namespace hearth::desktop
