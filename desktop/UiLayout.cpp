#include "desktop/UiLayout.h"

#include <algorithm>
#include <glm/common.hpp>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace hearth::desktop {

float GetCanvasScale(float width, float height) {
  if (width <= 0 || height <= 0) return 1.0f;
  const float wide = width / kReferenceWidth;
  const float tall = height / kReferenceHeight;
  // Held down where the window's shape is far from the reference's, so the
  // layout keeps its full width and enough height for what stacks on it.
  return std::min({std::sqrt(wide * tall), wide, height / kMinimumReferenceHeight});
}

UiRect PlaceRect(const UiRect& parent, const RectTransform* rect, float scale) {
  if (!rect) return parent;
  const glm::vec2 parentSize = parent.Size();
  // Work bottom-up as the RectTransform does, then turn to the window's y-down.
  const glm::vec2 parentBottomLeft{parent.min.x, parent.max.y};
  auto at = [&](glm::vec2 fraction) {
    return parentBottomLeft + glm::vec2(fraction.x * parentSize.x, -fraction.y * parentSize.y);
  };
  const glm::vec2 span = (rect->anchorMax - rect->anchorMin) * parentSize;
  const glm::vec2 size = span + rect->size * scale;
  // The pivot sits at `position` from the anchor point that the pivot picks
  // between the two anchors.
  const glm::vec2 anchor = at(rect->anchorMin + (rect->anchorMax - rect->anchorMin) * rect->pivot);
  const glm::vec2 pivot = anchor + glm::vec2(rect->position.x, -rect->position.y) * scale;
  UiRect out;
  out.min = {pivot.x - rect->pivot.x * size.x, pivot.y - (1.0f - rect->pivot.y) * size.y};
  out.max = out.min + size;
  return out;
}

SafeArea GetSafeArea(glm::vec2 window, float topInset) {
  // A banner never takes more than half the window.
  const float inset = std::clamp(topInset, 0.0f, window.y * 0.5f);
  return {{{0.0f, inset}, {window.x, window.y}}, GetCanvasScale(window.x, window.y - inset)};
}

UiRect PlaceObject(const GameObject& object, const SafeArea& area) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->GetParent()) {
    chain.push_back(o);
    if (o->GetComponent<Canvas>()) break;  // the canvas fills the area; its own rect is not used
  }
  UiRect rect = area.rect;
  for (auto it = chain.rbegin() + 1; it < chain.rend(); ++it)
    rect = PlaceRect(rect, (*it)->GetComponent<RectTransform>(), area.scale);
  return rect;
}

UiRect GetTouchTarget(const UiRect& drawn, float scale) {
  const glm::vec2 least(kTouchTargetReference * scale);
  const glm::vec2 grow = glm::max(least - drawn.Size(), glm::vec2(0.0f)) * 0.5f;
  return {drawn.min - grow, drawn.max + grow};
}

}  // namespace hearth::desktop
