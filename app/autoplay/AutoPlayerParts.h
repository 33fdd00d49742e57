// The pieces the files of AutoPlayer share: the pause between two presses,
// how often a path is planned again, and the small measures of the ground and
// the screen they all use. Internal to app/autoplay; uses the player's view of
// the screen (PlayerView) and glm.
#pragma once

#include <cmath>
#include <glm/trigonometric.hpp>
#include <string_view>
#include <vector>

#include "app/autoplay/PlayerView.h"

namespace hearth::autoplay::parts {

// A player lets this many frames pass between two presses.
constexpr int64_t kPressGap = 20;

// The path is planned again this often while it is followed (frames).
constexpr int64_t kReplanFrames = 30;

inline float Planar(glm::vec3 v) {
  return std::hypot(v.x, v.z);
}

// Heading of a direction on the ground, degrees (0 along +z, 90 along +x).
inline float HeadingOf(glm::vec3 direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

inline float WrapDegrees(float angle) {
  while (angle > 180.0f) angle -= 360.0f;
  while (angle < -180.0f) angle += 360.0f;
  return angle;
}

inline const ShownButton* Labelled(const std::vector<ShownButton>& buttons,
                                   std::string_view label) {
  for (const ShownButton& b : buttons)
    if (b.label == label) return &b;
  return nullptr;
}

// Where a player heads for in a marker: the middle of its zone on the ground.
inline glm::vec3 GoalOf(const ShownMarker& marker) {
  if (!marker.boxCenter) return marker.position;
  glm::vec3 p = marker.object->GetTransform().TransformPoint(*marker.boxCenter);
  p.y = marker.position.y;
  return p;
}

}  // namespace hearth::autoplay::parts
