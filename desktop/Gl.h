// The OpenGL API the renderer draws with: OpenGL 3.3 core through libepoxy
// on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The renderer keeps
// to what both have.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace hearth::desktop {

// The version line of the UI drawing's shaders.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kUiShaderVersion = "#version 300 es";
#else
inline constexpr const char* kUiShaderVersion = "#version 330 core";
#endif

}  // namespace hearth::desktop
