// Every shader of the 3D view, kept in one place. The bodies are written in
// the common ground of GLSL 3.30 and GLSL ES 3.00, so the desktop (OpenGL 3.3
// core) and a WebGL 2 page compile the same text; ShaderSource puts the
// version line (and, for GLSL ES, the default precisions) in front.
#pragma once

#include <string>
#include <string_view>

namespace hearth::desktop {

enum class ShaderTarget {
  Target_Desktop,  // "#version 330 core"
  Target_Web       // "#version 300 es" with high precision defaults
};

// The target of this build.
#if defined(__EMSCRIPTEN__)
inline constexpr ShaderTarget kShaderTarget = ShaderTarget::Target_Web;
#else
inline constexpr ShaderTarget kShaderTarget = ShaderTarget::Target_Desktop;
#endif

enum class ShaderStage { Stage_Vertex, Stage_Fragment };

// The body `body` with the version line and precisions of `target` in front.
std::string ShaderSource(ShaderTarget target, ShaderStage stage, std::string_view body);

namespace shaders {

// Lit surfaces: instanced meshes with a picture, sun and sky light, soft
// shadows from the shadow map, a rim light on people, distance fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// One triangle over the screen (no vertex buffer), behind everything: the
// sky's gradient from the horizon to the zenith, with a glow round the sun.
extern const char* const kScreenVertex;
extern const char* const kSkyFragment;
// Edge smoothing of the drawn view (fast approximate anti-aliasing).
extern const char* const kSmoothFragment;

}  // namespace shaders

}  // namespace hearth::desktop
