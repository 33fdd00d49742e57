/*
 * Gets a current OpenGL 3.3 core context by two routes, one after the other: EGL on the
 * surfaceless platform first, then a hidden SDL window if that fails. Each route stores a handle
 * in its member as soon as it has been obtained and does no clean-up when a later step fails. The
 * destructor then releases whatever the members hold, so a half-finished route is undone there as
 * well. This means the leftovers of a failed EGL attempt stay in place while the SDL route runs
 * and is used.
 */
#include "desktop/OffscreenGl.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

namespace hearth::desktop {

OffscreenGl::~OffscreenGl() {
  if (eglDisplay_) {
    auto display = static_cast<EGLDisplay>(eglDisplay_);
    // EGL merely marks a context for deletion while it is still current, so it is released from
    // the thread before it is destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (eglContext_) eglDestroyContext(display, static_cast<EGLContext>(eglContext_));
    eglTerminate(display);
  }
  // Reverse order of creation: the context belongs to the window, and the window to the video
  // subsystem.
  if (sdlContext_) SDL_GL_DeleteContext(sdlContext_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenGl::Open(std::string& error) {
  std::string eglError, sdlError;
  if (OpenEgl(eglError)) return true;
  if (OpenSdl(sdlError)) return true;
  error = "no OpenGL 3.3 context without a window: EGL: " + eglError + "; SDL: " + sdlError;
  return false;
}

bool OffscreenGl::OpenEgl(std::string& error) {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // The query gives null where EGL has no client extensions, and strstr must not be handed that.
  if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error = "the surfaceless platform is not offered (Mesa's libegl-mesa0)";
    return false;
  }
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error = "cannot start the surfaceless display";
    return false;
  }
  // Kept from here on, once initialisation has succeeded, so the destructor terminates just a
  // display that was started.
  eglDisplay_ = display;
  // EGL creates OpenGL ES contexts unless told otherwise, so this has to come before
  // eglCreateContext.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "no desktop OpenGL through EGL";
    return false;
  }
  const EGLint configWanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,   EGL_RED_SIZE,     8,
                                 EGL_GREEN_SIZE,   8,                EGL_BLUE_SIZE,
                                 8,                EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configWanted, &config, 1, &count) || count < 1) config = nullptr;
  const EGLint contextWanted[] = {EGL_CONTEXT_MAJOR_VERSION,
                                  3,
                                  EGL_CONTEXT_MINOR_VERSION,
                                  3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                  EGL_NONE};
  // Without a matching config, a context of no config (EGL_KHR_no_config_context).
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextWanted);
  if (context == EGL_NO_CONTEXT) {
    error = "cannot create an OpenGL 3.3 core context";
    return false;
  }
  eglContext_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = "cannot make the context current without a surface";
    return false;
  }
  kind_ = "EGL (surfaceless)";
  return true;
}

bool OffscreenGl::OpenSdl(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL_QuitSubSystem has to match a successful init; a failed one returns above with the flag
  // still false.
  sdlUp_ = true;
  // SDL reads these attributes when the window and context are created, so setting them later
  // would have no effect on either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  window_ = SDL_CreateWindow("hearth", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  sdlContext_ = SDL_GL_CreateContext(window_);
  // Epoxy reports major * 10 + minor, so 3.3 is 33 and 3.2, as 32, is refused. It asks the current
  // context, which is why the null test comes first.
  if (!sdlContext_ || epoxy_gl_version() < 33) {
    error = sdlContext_ ? "OpenGL 3.3 is not offered" : SDL_GetError();
    return false;
  }
  kind_ = "SDL hidden window";
  return true;
}

}  // namespace hearth::desktop
