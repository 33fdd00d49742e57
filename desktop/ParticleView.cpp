/*
 * Turns the particles sampled at the engine's real time into flat ImGui shapes. Sparkles are world
 * points, projected to window pixels and sized by their distance, while confetti is already placed
 * in fractions of the window and needs no camera. Sparkles are drawn first, so confetti lies over
 * them.
 */
#include "desktop/ParticleView.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/vec4.hpp>

#include "desktop/DrawHelpers.h"
#include "desktop/UiRenderer.h"
#include "engine/hub/Engine.h"
#include "engine/render/Particles.h"

namespace hearth::desktop {

namespace {

// The star is two thin quads crossed at the centre, one upright and one level, over a glow a
// little more than half as wide.
void DrawSparkle(ImDrawList* list, glm::vec2 at, float radius, const glm::vec4& color) {
  const ImU32 glow = PackColor({color.r, color.g, color.b, 0.3f}, color.a);
  const ImU32 core = PackColor(color, 1.0f);
  list->AddCircleFilled(V(at), radius * 0.55f, glow, 12);
  const float thin = radius * 0.18f;
  list->AddQuadFilled(V(at + glm::vec2(0, -radius)), V(at + glm::vec2(thin, 0)),
                      V(at + glm::vec2(0, radius)), V(at + glm::vec2(-thin, 0)), core);
  list->AddQuadFilled(V(at + glm::vec2(-radius, 0)), V(at + glm::vec2(0, -thin)),
                      V(at + glm::vec2(radius, 0)), V(at + glm::vec2(0, thin)), core);
}

void DrawConfetti(ImDrawList* list, glm::vec2 at, float length, float flip, float angle,
                  const glm::vec4& color) {
  // A paper strip twice as long as it is wide, turning; its width shows as it tumbles.
  const glm::vec2 along{std::cos(angle), std::sin(angle)};
  const glm::vec2 across{-along.y, along.x};
  const glm::vec2 a = along * (length * 0.5f);
  // Flip scales the width only, and its floor of 0.15 keeps a strip seen edge-on from vanishing:
  // at length 40 the half width goes from 10 down to 1.5 pixels.
  const glm::vec2 b = across * (length * 0.25f * std::max(std::abs(flip), 0.15f));
  // The paper's back is a shade darker.
  const float shade = flip >= 0.0f ? 1.0f : 0.78f;
  const ImU32 c = PackColor({color.r * shade, color.g * shade, color.b * shade, 1.0f}, color.a);
  list->AddQuadFilled(V(at - a - b), V(at + a - b), V(at + a + b), V(at - a + b), c);
}

}  // namespace

// Returns 0 without bursts or a list; sparkles culled below are not counted.
int DrawParticles(Engine& engine, ImDrawList* list, const glm::mat4* viewProj, glm::vec2 window) {
  ParticleBursts* bursts = ParticleBursts::Find();
  if (!bursts || !list) return 0;
  std::vector<Particle> sparkles, confetti;
  bursts->Sample(engine.GetClock().realTime, sparkles, confetti);
  int drawn = 0;
  if (viewProj) {
    const float focal = (*viewProj)[1][1] * window.y * 0.5f;  // pixels a metre at distance 1
    for (const Particle& p : sparkles) {
      const glm::vec4 clip = *viewProj * glm::vec4(p.position, 1.0f);
      // This also keeps the divisions by w away from zero and from negative values, which would
      // mirror the point into view.
      if (clip.w <= 0.05f) continue;  // behind the camera
      const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
      // The margin lets a star centred just outside reach in: in a window 1000 pixels high it
      // spans 100 pixels, and a radius is at most 50.
      if (std::abs(ndc.x) > 1.2f || std::abs(ndc.y) > 1.2f) continue;
      // Window y runs down, so it is flipped: (0.5, 0.5) in an 800 x 600 window lands at (600,
      // 150).
      const glm::vec2 at{(ndc.x * 0.5f + 0.5f) * window.x, (0.5f - ndc.y * 0.5f) * window.y};
      const float radius = std::clamp(p.size * focal / clip.w, 1.5f, window.y * 0.05f);
      DrawSparkle(list, at, radius, p.color);
      ++drawn;
    }
  }
  for (const Particle& p : confetti) {
    // Size is a fraction of the window's height, with at least 2 pixels so that small pieces still
    // show.
    DrawConfetti(list, {p.position.x * window.x, p.position.y * window.y},
                 std::max(p.size * window.y, 2.0f), p.flip, p.angle, p.color);
    ++drawn;
  }
  return drawn;
}

}  // namespace hearth::desktop
