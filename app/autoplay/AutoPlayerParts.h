// The pieces the files of AutoPlayer share: the pause between two presses,
// how often a path is planned again, and the small measures of the ground and
// the screen they all use. Internal to app/autoplay; uses the player's view of
// the screen (PlayerView) and glm.
#pragma once

#include <cmath>
#include <glm/trigonometric.hpp>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/autoplay/PlayerView.h"
#include "engine/ui/Widgets.h"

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

// Buttons are found by what they do (the operations their clicks call), not
// by their labels, so the autoplay plays in every language.
enum class ArgIs { ArgIs_Any, ArgIs_Positive, ArgIs_Negative };

inline bool Does(const ShownButton& b, std::string_view call, ArgIs arg = ArgIs::ArgIs_Any) {
  for (const ClickBinding& c : b.button->onClick) {
    if (c.call != call) continue;
    if (arg == ArgIs::ArgIs_Any || (arg == ArgIs::ArgIs_Positive && c.arg > 0) ||
        (arg == ArgIs::ArgIs_Negative && c.arg < 0))
      return true;
  }
  return false;
}

inline const ShownButton* Doing(const std::vector<ShownButton>& buttons,
                         std::initializer_list<std::string_view> calls,
                         ArgIs arg = ArgIs::ArgIs_Any) {
  for (const ShownButton& b : buttons)
    for (std::string_view call : calls)
      if (Does(b, call, arg)) return &b;
  return nullptr;
}

// The level selection's button of a level (0 to 19).
inline const ShownButton* LevelButton(const std::vector<ShownButton>& buttons, int level) {
  for (const ShownButton& b : buttons)
    for (const ClickBinding& c : b.button->onClick)
      if (c.call == "CLManager.LevelSelect" && c.arg == level) return &b;
  return nullptr;
}

// Whether `object` is `root` or lies under it.
inline bool IsUnder(const GameObject& object, const GameObject& root) {
  for (const GameObject* o = &object; o; o = o->GetParent())
    if (o == &root) return true;
  return false;
}

// Where a player heads for in a marker: the middle of its zone on the ground.
inline glm::vec3 GoalOf(const ShownMarker& marker) {
  if (!marker.boxCenter) return marker.position;
  glm::vec3 p = marker.object->GetTransform().TransformPoint(*marker.boxCenter);
  p.y = marker.position.y;
  return p;
}

}  // namespace hearth::autoplay::parts
