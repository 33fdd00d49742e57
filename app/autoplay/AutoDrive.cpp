// AutoPlayer's driving: the car steered with the dashboard's slider and
// worked with its pedals along the way to the objective, slowing for bends
// and corners and backing out after running into something. Uses the
// engine's vehicle controller and the player's view of the screen.
#include <algorithm>
#include <glm/geometric.hpp>

#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/AutoPlayerParts.h"
#include "engine/hub/Engine.h"
#include "engine/services/Vehicle.h"

namespace hearth::autoplay {

using namespace parts;

namespace {

// Driving: speeds in metres per second.
constexpr float kCruiseSpeed = 8.0f;
constexpr float kTurnSpeed = 4.5f;
constexpr float kArriveSpeed = 3.5f;
// Frames over which the car's speed is measured.
constexpr size_t kSpeedFrames = 10;
// A bend sharper than this (degrees) within `kBendAhead` metres slows the car to its turning speed.
constexpr float kBendDegrees = 30.0f;
constexpr float kBendAhead = 15.0f;
// A corner (a bend sharper than this) slows it further.
constexpr float kCornerDegrees = 60.0f;
constexpr float kCornerSpeed = 3.0f;
// Further than this from its way along the roads (metres), the car's way is planned again.
constexpr float kOffWay = 5.0f;
// The way ends with a step from the lane onto the objective: shorter than this (metres), it is not
// a bend.
constexpr float kLastStep = 4.0f;

}  // namespace

void AutoPlayer::Drive(InputState& input, GameObject& car,
                       const std::vector<ShownButton>& buttons) {
  walking_ = false;
  const Transform& t = car.GetTransform();
  glm::vec3 pos = t.GetPosition();
  glm::vec3 forward = t.Forward();
  forward.y = 0.0f;
  forward = Planar(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  // The speed over the last few frames (a frame may hold no physics step, or two).
  carTrail_.push_back({pos, engine_.GetClock().time});
  if (carTrail_.size() > kSpeedFrames) carTrail_.erase(carTrail_.begin());
  float speed = 0.0f;
  if (double span = carTrail_.back().time - carTrail_.front().time; span > 1e-4)
    speed = glm::dot(pos - carTrail_.front().position, forward) / static_cast<float>(span);

  std::vector<ShownMarker> markers = view_.Markers();
  const ShownMarker* target = ChooseTarget(markers, car, pos);
  HeadFor(target);
  const ShownButton* go = Doing(buttons, {"VehicleController.SetThrottle"}, ArgIs::ArgIs_Positive);
  const ShownButton* brake = Doing(buttons, {"VehicleController.SetBrake"}, ArgIs::ArgIs_Positive);
  const ShownButton* reverse = Doing(buttons, {"VehicleController.SetThrottle"}, ArgIs::ArgIs_Negative);
  auto pedal = [&](Pedal want, const ShownButton* button) {
    if (pedal_ == want || !button) return;
    // Working the pedals is driving, not progress by itself.
    input.QueueClick(button->path);
    pedal_ = want;
  };
  Scrollbar* wheel = nullptr;
  if (const VehicleController* vc = car.GetComponent<VehicleController>())
    wheel = vc->steeringWheel.Get();
  auto steer = [&](float amount) {
    // The steering slider, dragged as a finger would: 0.5 is straight ahead.
    if (!wheel || !IsOnScreen(wheel->GetGameObject())) return;
    const float value = 0.5f + 0.5f * std::clamp(amount, -1.0f, 1.0f);
    wheel->SetValue(value);
    if (onSlide_) onSlide_(wheel->GetGameObject().GetPath(), wheel->GetValue());
  };

  if (!target || target->Contains(pos, 0.5f)) {
    steer(0.0f);
    pedal(Pedal::Pedal_Brake, brake);
    return;
  }
  glm::vec3 goal = GoalOf(*target);
  // A way along the roads is kept while the car is on it (planned again
  // halfway round a corner, it would take the road the car points along).
  if (path_.empty() || Planar(goal - pathGoal_) > 0.5f || offPath_ > kOffWay ||
      (!onRoads_ && frame_ - pathFrame_ >= kReplanFrames))
    PlanDrive(pos, forward, goal);
  // The stretch of the way the car is on: the nearest to it of the next few.
  glm::vec3 onPath = path_.front();
  if (path_.size() >= 2) {
    corner_ = std::max<size_t>(corner_, 1);
    float nearest = 1e30f;
    const size_t until = std::min(path_.size(), corner_ + 4);
    // A later stretch takes over only when clearly nearer (where two meet, the car is on the
    // first).
    for (size_t i = corner_; i < until; ++i) {
      glm::vec3 a = path_[i - 1], d = path_[i] - a;
      d.y = 0.0f;
      glm::vec3 rel = pos - a;
      rel.y = 0.0f;
      float along = std::clamp(glm::dot(rel, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
      glm::vec3 q = a + d * along;
      float gap = Planar(pos - q);
      if (gap < nearest - 0.01f) {
        nearest = gap;
        corner_ = i;
        onPath = q;
      }
    }
    offPath_ = nearest;
  }
  double left = DistanceLeft(pos);
  NoteProgress(left);

  // Aim at the point a little way along the way ahead.
  float lookahead = std::clamp(std::abs(speed), 4.0f, 10.0f);
  glm::vec3 aim = path_.back();
  float bend = 0.0f;  // the sharpest turn of the way within kBendAhead metres
  {
    glm::vec3 from = onPath;
    float budget = lookahead, run = 0.0f;
    bool aimed = false;
    for (size_t i = corner_; i < path_.size(); ++i) {
      float seg = Planar(path_[i] - from);
      if (!aimed && seg >= budget) {
        aim = from + (path_[i] - from) * (budget / std::max(seg, 1e-4f));
        aimed = true;
      }
      budget -= seg;
      run += seg;
      // The last short step from the lane onto the objective is no bend to slow for.
      const bool lastStep = i + 2 == path_.size() && Planar(path_[i + 1] - path_[i]) < kLastStep;
      if (i + 1 < path_.size() && run < kBendAhead && i >= 1 && !lastStep) {
        float turn =
            WrapDegrees(HeadingOf(path_[i + 1] - path_[i]) - HeadingOf(path_[i] - path_[i - 1]));
        bend = std::max(bend, std::abs(turn));
      }
      from = path_[i];
    }
  }
  glm::vec3 toAim = aim - pos;
  toAim.y = 0.0f;
  float error = Planar(toAim) > 1e-3f ? WrapDegrees(HeadingOf(toAim) - HeadingOf(forward)) : 0.0f;

  // Backing out after running into something.
  if (reverseUntil_ > frame_) {
    steer(error > 0 ? -1.0f : 1.0f);
    pedal(Pedal::Pedal_Reverse, reverse);
    return;
  }
  if (pedal_ == Pedal::Pedal_Go && std::abs(speed) < 0.3f) {
    if (carStillSince_ < 0) carStillSince_ = frame_;
    if (frame_ - carStillSince_ > 90) {
      reverseUntil_ = frame_ + 90;
      carStillSince_ = -1;
      return;
    }
  } else {
    carStillSince_ = -1;
  }
  if (pedal_ == Pedal::Pedal_Reverse) pedal_ = Pedal::Pedal_None;

  steer(error / 30.0f);
  float wanted = kCruiseSpeed;
  if (std::abs(error) > 25.0f || bend > kBendDegrees) wanted = kTurnSpeed;
  if (bend > kCornerDegrees) wanted = kCornerSpeed;
  if (left < 12.0) wanted = std::min(wanted, kArriveSpeed);
  if (speed < wanted - 1.0f)
    pedal(Pedal::Pedal_Go, go);
  else if (speed > wanted + 1.5f)
    pedal(Pedal::Pedal_Brake, brake);
}

}  // namespace hearth::autoplay
