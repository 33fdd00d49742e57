#include "desktop/UiLayout.h"

#include <cmath>

#include "engine/ui/Widgets.h"

namespace hearth::desktop {

float GetCanvasScale(float width, float height) {
  if (width <= 0 || height <= 0) return 1.0f;
  return std::sqrt((width / kReferenceWidth) * (height / kReferenceHeight));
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

}  // namespace hearth::desktop
