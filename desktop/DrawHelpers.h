// Small helpers shared by the desktop's Dear ImGui drawing code.
#pragma once

#include <imgui.h>

#include <glm/vec2.hpp>

#include "desktop/UiLayout.h"

namespace hearth::desktop {

inline ImVec2 V(glm::vec2 p) {
  return ImVec2(p.x, p.y);
}

// `r` filled with colour `a` and diagonal stripes of colour `b`, `width` pixels wide.
inline void DrawStripes(ImDrawList* list, const UiRect& r, unsigned int a, unsigned int b,
                        float width) {
  list->AddRectFilled(V(r.min), V(r.max), a);
  list->PushClipRect(V(r.min), V(r.max), true);
  for (float x = r.min.x - r.Size().y; x < r.max.x; x += width * 2)
    list->AddQuadFilled(ImVec2(x, r.max.y), ImVec2(x + width, r.max.y),
                        ImVec2(x + width + r.Size().y, r.min.y), ImVec2(x + r.Size().y, r.min.y),
                        b);
  list->PopClipRect();
}

}  // namespace hearth::desktop
