// Draws the live particle bursts (engine/render/Particles.h) over the 3D view
// and the UI: sparkles placed through the camera as four-pointed stars with a
// glow, confetti as tumbling paper pieces across the window.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

struct ImDrawList;

namespace hearth {
class Engine;
}

namespace hearth::desktop {

// `viewProj` places the sparkles (none drawn without a camera); returns the pieces drawn.
int DrawParticles(Engine& engine, ImDrawList* list, const glm::mat4* viewProj, glm::vec2 window);

}  // namespace hearth::desktop
