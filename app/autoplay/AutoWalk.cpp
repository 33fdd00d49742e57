// AutoPlayer's walking: the controlled member pushed with the on-screen
// joystick and turned with the look axis along the path to its objective.
// What stops it on the way is handled in AutoDoors.cpp.
#include <algorithm>
#include <glm/geometric.hpp>

#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/AutoPlayerParts.h"
#include "engine/input/Input.h"

namespace hearth::autoplay {

using namespace parts;

namespace {

// How far inside a marker's zone the member stops (metres from its edge).
constexpr float kInsideMargin = 0.3f;

}  // namespace

void AutoPlayer::Walk(InputState& input, GameObject& member, Joystick& stick,
                      const std::vector<ShownButton>& buttons) {
  glm::vec3 pos = member.GetTransform().GetPosition();
  std::vector<ShownMarker> markers = view_.Markers();
  const ShownMarker* target = ChooseTarget(markers, member, pos);
  HeadFor(target);
  if (!target || target->Contains(pos, kInsideMargin)) {
    StopControls(input);
    walking_ = false;
    return;
  }
  glm::vec3 goal = GoalOf(*target);
  if (path_.empty() || (frame_ - pathFrame_ >= kReplanFrames && detourUntil_ <= frame_) ||
      Planar(goal - pathGoal_) > 0.5f)
    PlanPath(pos, goal);
  while (corner_ + 1 < path_.size() && Planar(path_[corner_] - pos) < 0.35f) ++corner_;
  NoteProgress(DistanceLeft(pos));

  glm::vec3 aim = path_[corner_];
  glm::vec3 d = aim - pos;
  d.y = 0.0f;
  if (Planar(d) < 1e-3f) d = goal - pos, d.y = 0.0f;
  if (Planar(d) < 1e-3f) {
    StopControls(input);
    return;
  }
  d = glm::normalize(d);
  // Round something that moves (a parked car, a walker): a step to the side.
  if (detourUntil_ > frame_) d = glm::vec3(d.z, 0.0f, -d.x) * detourSide_;
  // The joystick pushes the member along its own axes; the look axis turns
  // the camera, which the member faces while it walks.
  glm::vec3 local = member.GetTransform().InverseTransformDirection(d);
  float length = std::hypot(local.x, local.z);
  glm::vec2 push = length > 0 ? glm::vec2(local.x, local.z) / length : glm::vec2(0.0f, 1.0f);
  // Held over to that side, the stick sends its deflection on its axes.
  stick.Drive(push);
  input.SetAxis(stick.horizontalAxis, push.x);
  input.SetAxis(stick.verticalAxis, push.y);
  float turn = WrapDegrees(HeadingOf(d) - HeadingOf(member.GetTransform().Forward()));
  input.SetAxis("Mouse X", std::clamp(turn / 30.0f, -1.0f, 1.0f));

  HandleBlocked(input, pos, buttons);
}

}  // namespace hearth::autoplay
