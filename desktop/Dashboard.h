// The car's driving controls on screen. While a VehicleController's
// `dashboard` canvas is drawn, the UI drawing adds to it a steering wheel at
// the bottom left and the pedals at the bottom right (reverse above the
// brake, the speed above the throttle). Content that gives the dashboard
// controls of its own keeps them and gets none of these in their place: no
// pedals on a canvas with buttons of its own, no wheel while the car's
// `steeringWheel` slider (or a slider on the canvas) shows.
// - holding a pedal (mouse or finger) is full throttle, full brake or full
//   reverse; letting go releases it;
// - dragging the wheel sideways steers, full lock a wheel's radius from where
//   it was taken; letting go straightens it;
// - the drawing shows what the car drives with (GetThrottle, GetBrake,
//   GetSteering), so the keys press the pedals and turn the wheel too;
// - a game controller's right and left triggers are the throttle and the
//   brake of whichever dashboard shows, drawn controls or the content's own.
// The controls reach the car the way its dashboard buttons do, through the
// operations SetThrottle, SetBrake and SetSteering, written in the frame's
// input step and only when they change: an input script's own calls stand.
#pragma once

#include <glm/vec2.hpp>
#include <utility>
#include <vector>

#include "desktop/UiLayout.h"
#include "engine/core/Ref.h"

struct ImDrawList;

namespace hearth {
class VehicleController;
}

namespace hearth::desktop {

class UiFonts;

// The parts of a drawn dashboard; DashPart_Canvas marks the dashboard itself
// (drawn, whichever controls it got), so a controller's triggers find it.
enum class DashPart {
  DashPart_None,
  DashPart_Canvas,
  DashPart_Steering,
  DashPart_Brake,
  DashPart_Throttle,
  DashPart_Reverse
};

// Where the controls sit on a dashboard canvas of window rectangle `canvas`.
struct DashboardLayout {
  glm::vec2 wheelCentre{0.0f};
  float wheelRadius = 0.0f;
  UiRect brake, throttle, reverse, speed;
  UiRect GetWheelRect() const { return {wheelCentre - wheelRadius, wheelCentre + wheelRadius}; }
};
DashboardLayout PlaceDashboard(const UiRect& canvas, float scale);

// What the pointers ask of one car: throttle -1..1 (below 0 reverse), brake
// 0..1, steering -1..1 (above 0 right).
struct DashboardControls {
  float throttle = 0.0f;
  float brake = 0.0f;
  float steering = 0.0f;
  bool operator==(const DashboardControls&) const = default;
};

// Steering from a drag of the wheel taken at `grabX` and now at `x`: full
// lock `radius` pixels to either side.
float SteeringFromDrag(float grabX, float x, float radius);

// One car's wanted controls for this frame.
struct DashboardRequest {
  Handle vehicle;  // the VehicleController
  DashboardControls controls;
};

// Hands the controls to the cars. Call once a frame in the input step with
// every dashboard drawn last frame; a car whose dashboard is gone has its
// controls released once, so a pedal held as the canvas hid is not stuck
// down when it shows again.
class DashboardDriver {
 public:
  void Apply(const std::vector<DashboardRequest>& requests);

 private:
  std::vector<DashboardRequest> written_;  // what each car was last told
};

// Which of the drawn controls a dashboard gets.
struct DashboardParts {
  bool wheel = true;
  bool pedals = true;  // with reverse and the speed
};

// Draws the controls of `car` in `layout`, faded by `alpha`.
void DrawDashboard(ImDrawList* list, const UiFonts& fonts, const DashboardLayout& layout,
                   const VehicleController& car, DashboardParts parts, float scale, float alpha);

}  // namespace hearth::desktop
