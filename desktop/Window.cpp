/*
 * Opens an SDL window with an OpenGL context, presents frames, and reads a finished frame back so
 * it can be saved as a PNG. Open has to succeed first, because the size, fullscreen and swap calls
 * hand window_ straight to SDL. ReadPixels returns rows in the order WritePng takes them. Browser
 * builds ask for an ES context and skip the driver version check.
 */
#include "desktop/Window.h"

#include <SDL.h>
#include "desktop/Gl.h"
#include <stb_image_write.h>

#include <cstring>

namespace hearth::desktop {

// The null checks cover a Window that was never opened or whose Open stopped halfway; the context
// goes before the window it was made for.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const WindowDef& def, std::string& error) {
#if defined(__EMSCRIPTEN__)
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  // SDL reads these attributes while creating the window and the context, so they are set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= def.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             def.width, def.height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  fullscreen_ = def.fullscreen;
  SDL_SetWindowMinimumSize(window_, 320, 180);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
#if defined(__EMSCRIPTEN__)
    error = std::string("cannot create a WebGL 2 context: ") + SDL_GetError();
#else
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
#endif
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
#if !defined(__EMSCRIPTEN__)
  // The version is major times ten plus minor, so 3.1 reads 31 and is refused. The query needs a
  // current context, hence SDL_GL_MakeCurrent first.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed; this driver offers " + std::to_string(epoxy_gl_version() / 10) +
            "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
#endif
#if defined(__EMSCRIPTEN__)
  vsync_ = true;  // the page draws at its animation frames
#else
  SetVsync(def.vsync);
#endif
  return true;
}

int Window::GetWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::GetHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Interval -1 is tried first; where the driver refuses it, plain 1 follows, and when both are
// refused vsync_ ends false.
void Window::SetVsync(bool on) {
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
    return;
  }
  // Adaptive vsync lets a late frame through at once instead of waiting a whole refresh.
  vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

// Call it after drawing and before Swap, since the back buffer's contents are undefined once
// swapped. It leaves framebuffer 0 bound and the pack alignment at 1.
std::vector<uint8_t> Window::ReadPixels(int& width, int& height) const {
  width = GetWidth();
  height = GetHeight();
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows start at the bottom; PNG rows at the top.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(row);
  // An odd middle row stays put: with 5 rows, 0 trades with 4 and 1 with 3.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = pixels.data() + row * y;
    uint8_t* b = pixels.data() + row * (height - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
  return pixels;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  // The encoder reads height rows of width * 4 bytes, so a shorter buffer would be read past its
  // end; 2 by 2 pixels need 16 bytes.
  if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace hearth::desktop
