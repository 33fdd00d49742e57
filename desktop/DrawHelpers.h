// Small helpers shared by the desktop's Dear ImGui drawing code.
#pragma once

#include <imgui.h>

#include <glm/vec2.hpp>

namespace hearth::desktop {

inline ImVec2 V(glm::vec2 p) {
  return ImVec2(p.x, p.y);
}

}  // namespace hearth::desktop
