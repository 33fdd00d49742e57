/*
 * Holds the GLSL bodies of the 3D view and joins one with the header its target needs. The depth
 * pair writes the shadow map that the lit pair then looks up through uShadowMap; the screen vertex
 * stage draws one triangle that carries either the sky or the smoothing fragment stage. The stages
 * of a pair meet through the names and types of their out and in variables, and attribute slots 3,
 * 7 and 8 are those of SceneRendererParts.h, so either side changes only together with the other.
 */
#include "desktop/Shaders.h"

namespace hearth::desktop {

std::string ShaderSource(ShaderTarget target, ShaderStage stage, std::string_view body) {
  std::string source;
  if (target == ShaderTarget::Target_Desktop) {
    source = "#version 330 core\n";
  } else {
    source = "#version 300 es\n";
    // GLSL ES has no default float precision in fragment shaders, nor for
    // shadow samplers in any stage.
    source += "precision highp float;\nprecision highp int;\n";
    // No vertex body here reads a texture, so these lines go to fragment shaders alone. A vertex
    // body with a shadow or array sampler would need them too on the web target.
    if (stage == ShaderStage::Stage_Fragment)
      source +=
          "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
          "precision highp sampler2DArray;\n";
  }
  source += body;
  return source;
}

namespace shaders {

// Places an instance in the view and in the light's box. With a scale of (2, 1, 1) the cofactors
// are (1, 2, 2), so the normal (1, 1, 0) becomes (1, 2, 0), still square to the stretched slope. A
// zero normal is passed on as zero, which tells the fragment stage to work out the face itself;
// normalizing it would break that signal.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;  // none: a faceted surface (each face shaded by its slope)
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;  // per instance, locations 3 to 6
layout(location = 7) in vec4 aColor;  // per instance
layout(location = 8) in vec4 aLook;   // per instance: x the rim light's strength, y z the surface
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uEye;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightSpace;
out vec3 vFromEye;  // the point from the eye: small numbers close by, where faces are read from it
out vec4 vColor;
flat out float vRim;
flat out vec2 vSurface;  // the surface texture's layer + 1 (0: none); 1 a room's walls, 2 its floor
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // The cofactors of the model matrix carry normals through any scale (the
  // inverse transpose up to its determinant, whose sign keeps them outward).
  mat3 m = mat3(aModel);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float handed = dot(m[0], cofactors[0]) < 0.0 ? -1.0 : 1.0;
  vec3 n = cofactors * aNormal;
  vNormal = dot(n, n) > 0.0 ? normalize(n) * handed : vec3(0.0);
  vFromEye = world.xyz - uEye;
  vColor = aColor;
  vRim = aLook.x;
  vSurface = aLook.yz;
  vUv = vec2(aUv.x, 1.0 - aUv.y);  // picture rows are stored top first
  vLightSpace = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightSpace;
in vec3 vFromEye;
in vec4 vColor;
flat in float vRim;
flat in vec2 vSurface;
uniform sampler2D uPicture;
uniform sampler2DArray uSurfaces;  // the surface textures, a layer each, stored as sRGB
uniform vec4 uSurfaceLooks[24];    // per layer: its average colour (linear) and the metres a copy covers
uniform int uRoomCount;
uniform vec4 uRoomBoxes[8];   // a room on the ground: min x, min z, max x, max z
uniform vec2 uRoomHeights[8]; // its floor and its top
uniform vec4 uRoomWalls[8];   // what its walls wear: colour, layer + 1
uniform vec4 uRoomFloors[8];  // what its floor wears
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform mat4 uLightViewProj;  // orthographic: w stays 1
uniform float uNormalOffset;  // metres the shadow look-up moves out along the normal
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;  // distance where fog starts, where it is thickest, and how thick
uniform vec3 uRimColor;
out vec4 fragColor;

// How much of the sun reaches this point: four filtered looks spread round
// it, each blending four texels, so shadow edges fade over a few texels
// instead of stepping; the shadow fades out towards the edge of the shadow
// map rather than ending in a line.
float Lit(vec3 n) {
  if (uShadows == 0) return 1.0;
  // Looking the shadow up a little off the surface, more where the light
  // grazes it, keeps a surface from shadowing itself without lifting the
  // shadow off its caster's feet.
  float grazing = 1.0 - abs(dot(n, uLightDir));
  vec3 off = mat3(uLightViewProj) * (n * (uNormalOffset * (0.25 + grazing)));
  vec3 p = (vLightSpace.xyz + off) * 0.5 + 0.5;
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float inside = clamp(min(edge.x, edge.y) * 16.0, 0.0, 1.0);
  if (inside <= 0.0 || p.z >= 1.0) return 1.0;
  vec2 step = 0.9 / vec2(textureSize(uShadowMap, 0));
  float z = p.z - 0.00015;
  float sum = texture(uShadowMap, vec3(p.xy + vec2(-step.x, -step.y), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(step.x, -step.y), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-step.x, step.y), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(step.x, step.y), z));
  return mix(1.0, sum * 0.25, inside);
}

void main() {
  vec3 toEye = -vFromEye;
  // A faceted surface's face, from how the point moves across the screen,
  // turned to the eye (the back faces are not drawn); taken at every pixel,
  // as the slopes need the neighbouring pixels to run the same code.
  vec3 face = cross(dFdx(vFromEye), dFdy(vFromEye));
  vec3 n;
  if (dot(vNormal, vNormal) > 0.0) {
    n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  } else {
    float size = length(face);
    n = size > 0.0 ? face / size : vec3(0.0, 1.0, 0.0);
    if (dot(n, toEye) < 0.0) n = -n;
  }
  vec4 base = vColor * texture(uPicture, vUv);
  // Inside a room, its walls and floor wear the room's own surface.
  vec3 world = vFromEye + uEye;
  float layer = vSurface.x;
  if (vSurface.y > 0.5) {
    for (int i = 0; i < uRoomCount; ++i) {
      vec4 box = uRoomBoxes[i];
      vec2 heights = uRoomHeights[i];
      if (world.x >= box.x && world.x <= box.z && world.z >= box.y && world.z <= box.w &&
          world.y >= heights.x && world.y <= heights.y) {
        vec4 dress = vSurface.y < 1.5 ? uRoomWalls[i] : uRoomFloors[i];
        base.rgb = dress.rgb;
        layer = dress.w;
        break;
      }
    }
  }
  // A surface texture is laid by where the point is: from above on what
  // faces up or down, from the side on walls, one copy every so many metres.
  // Its pattern varies the surface's colour about its average, which the
  // colour stands for; the ratio is taken in linear light and put back in
  // the screen's encoding, as the rest of the colours here are.
  if (layer > 0.5) {
    int l = int(layer + 0.5) - 1;
    vec4 look = uSurfaceLooks[l];
    vec3 a = abs(n);
    vec2 uv = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? vec2(world.z, -world.y) : vec2(world.x, -world.y));
    vec3 texel = texture(uSurfaces, vec3(uv / look.w, float(l))).rgb;
    base.rgb *= pow(texel / max(look.rgb, vec3(1e-3)), vec3(1.0 / 2.2));
  }
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uGround, uSky, 0.5 + 0.5 * n.y);
  vec3 sun = diffuse > 0.0 ? uLightColor * (diffuse * Lit(n)) : vec3(0.0);
  vec3 colour = base.rgb * (ambient + sun);
  float distance = length(toEye);
  // A rim of light round people's outlines sets them off from what is behind.
  if (vRim > 0.0) {
    float facing = clamp(dot(n, toEye / max(distance, 1e-4)), 0.0, 1.0);
    float rim = 1.0 - facing;
    colour += uRimColor * (rim * rim * rim * vRim);
  }
  float fog = smoothstep(uFog.x, uFog.y, distance) * uFog.z;
  fragColor = vec4(mix(colour, uFogColor, fog), base.a);
}
)";

// Uses the same slots and the same transform as vLightSpace in kLitVertex, so casters and the
// surfaces that look them up agree on depth. Changing one alone would shift shadows off their
// casters.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

// Depth is written without any help from the shader, and the map has no colour buffer; the stage
// is here because a WebGL program cannot link without one.
const char* const kDepthFragment = R"(
void main() {}
)";

// Needs a draw of three vertices and no attributes. Vertex 1 gives (2, 0), which becomes (3, -1);
// vertex 2 gives (0, 2), which becomes (-1, 3). The depth comes out as exactly 1, so against a
// buffer cleared to 1 the triangle passes a less-or-equal test but not a plain less.
const char* const kScreenVertex = R"(
out vec2 vScreen;  // -1 to 1 across the screen
void main() {
  // Corners (-1, -1), (3, -1) and (-1, 3): one triangle holds the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vScreen = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything drawn
}
)";

// Takes the pixel back to a world point on the far plane and looks from the eye towards it, so the
// matrix and uEye must belong to the same camera. At dir.y = 0 both blends leave the plain horizon
// colour; the zenith is reached at 0.7, about 44 degrees up. uSunDir points towards the sun, while
// the lit shader's uLightDir points away from it.
const char* const kSkyFragment = R"(
in vec2 vScreen;
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uBelow;     // the haze under the horizon
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vScreen, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  vec3 sky = mix(uHorizon, uZenith, smoothstep(0.0, 0.7, dir.y));
  sky = mix(sky, uBelow, 1.0 - smoothstep(-0.3, 0.0, dir.y));
  float sun = max(dot(dir, uSunDir), 0.0);
  sky += uSunColor * (pow(sun, 600.0) * 1.2 + pow(sun, 10.0) * 0.18);
  fragColor = vec4(sky, 1.0);
}
)";

// Compares a pixel's brightness with its four diagonal neighbours. With one row pair at 1 and the
// other at 0, dir is (-2, 0), along the edge; reduce is 0.0625 and also keeps the division from
// zero, and the scaled -32 is clamped to 8 pixels. The near pair then reads 1.3 pixels to each
// side, the far pair 4. If the wider blend leaves the brightness range found at the start, it has
// reached across something else and the near pair is used.
const char* const kSmoothFragment = R"(
in vec2 vScreen;
uniform sampler2D uView;
uniform vec2 uTexel;  // one pixel of the view, in texture units
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return texture(uView, uv).rgb; }
void main() {
  vec2 uv = vScreen * 0.5 + 0.5;
  vec3 m = At(uv);
  float lm = Luma(m);
  float nw = Luma(At(uv + vec2(-1.0, -1.0) * uTexel));
  float ne = Luma(At(uv + vec2(1.0, -1.0) * uTexel));
  float sw = Luma(At(uv + vec2(-1.0, 1.0) * uTexel));
  float se = Luma(At(uv + vec2(1.0, 1.0) * uTexel));
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.04, hi * 0.12)) {  // no edge here
    fragColor = vec4(m, 1.0);
    return;
  }
  // Blur along the edge, across the direction in which brightness changes.
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (At(uv + dir * (1.0 / 3.0 - 0.5)) + At(uv + dir * (2.0 / 3.0 - 0.5)));
  vec3 b = a * 0.5 + 0.25 * (At(uv - dir * 0.5) + At(uv + dir * 0.5));
  float lb = Luma(b);
  fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

}  // namespace shaders

}  // namespace hearth::desktop
