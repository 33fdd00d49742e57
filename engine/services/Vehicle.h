// The family car's drive controller: an arcade model over the car's own
// Rigidbody. While enabled, every physics step it turns throttle, brake and
// steering into forces on the body and turns its heading; disabled, it does
// nothing and the car rolls (or stands, if kinematic) on its own.
//
// Controls, added together and clamped, and counted only while the dashboard's
// canvas is shown (or always, for a car without a dashboard): hidden, the
// driving controls are off and the keys that walk the member leave the car be.
// - the keys: the virtual axis "Vertical" is the throttle (below 0: reverse),
//   "Horizontal" the steering (above 0: right), the virtual button "Jump"
//   (the space bar on the desktop) the brake;
// - the dashboard: the operations SetThrottle, SetBrake and SetSteering
//   (percent, for its buttons and the input script), and the steering slider
//   (0.5 straight).
//
// Model: the motor pushes along the car's forward axis up to topSpeed; the
// brake (and a throttle against the motion) slows it without ever pushing it
// backwards; `grip` takes out sideways sliding; the heading turns like a car
// with wheels `wheelBase` apart, no sharper than `maxCornering` allows. The body's rotation is
// frozen and its friction set to 0 while the controller is on: rolling resistance is the body's
// linear drag alone, so at drag 5 or 6 the car comes to rest within about two seconds and at 0.05
// it rolls freely.
//
// Ground: the car rides `rideHeight` above the ground, held there by line
// tests down from the corners of its footprint (just outside its own
// colliders), like the rays of a raycast vehicle. Its colliders therefore never
// scrape the road, so the seams between road pieces cannot catch it, and a
// kerb up to `stepHeight` is climbed as the front corners find it. With no
// ground within `groundReach` below the wheels the car falls, and it is never
// thrown upwards: leaving a kerb it drops back onto the road.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace hearth {

class Canvas;
class Scrollbar;
class Rigidbody;

class VehicleController : public Component {
 public:
  float motorForce = 9000.0f;    // newtons at full throttle
  float brakeForce = 15000.0f;   // newtons at full brake
  float topSpeed = 20.0f;        // metres per second forward
  float reverseSpeed = 5.0f;     // metres per second backward
  float maxSteerAngle = 35.0f;   // degrees at full steering
  float wheelBase = 2.6f;        // metres between the axles
  float maxCornering = 8.0f;     // metres per second squared: at speed, steering turns no sharper
  float grip = 0.8f;             // share of sideways speed taken out each step, 0..1
  float rideHeight = 0.1f;       // metres from the ground to the underside of the car's colliders
  float stepHeight = 0.35f;      // metres: the highest kerb the wheels climb
  float groundReach = 0.3f;      // metres below the wheels that still count as on the ground
  Ref<Canvas> dashboard;         // the driving-controls canvas
  Ref<Scrollbar> steeringWheel;  // optional slider, 0.5 straight

  // Dashboard controls, percent: throttle -100..100, brake 0..100, steering -100..100.
  void SetThrottle(int percent);
  void SetBrake(int percent);
  void SetSteering(int percent);

  // This step's controls after adding keys and dashboard: throttle -1..1, brake 0..1, steering
  // -1..1.
  float GetThrottle() const;
  float GetBrake() const;
  float GetSteering() const;
  // Forward speed, metres per second (below 0 backwards).
  float GetSpeed() const;
  // The wheels found the ground in the last physics step.
  bool IsGrounded() const { return grounded_; }

  void OnEnable() override;
  // Switched off, or its dashboard put away while driving, the dashboard's controls are let go.
  void OnDisable() override;
  void FixedUpdate() override;
  void OnLoaded() override;
  static void Register(TypeBuilder<VehicleController>& t);

 private:
  bool DashboardOn() const;
  void HoldOnGround(Rigidbody& body, glm::vec3 forward, glm::vec3 right, float dt);
  void ReleaseDashboard();

  float dashThrottle_ = 0.0f;
  float dashBrake_ = 0.0f;
  float dashSteering_ = 0.0f;
  bool grounded_ = false;
  bool dashShown_ = false;  // the dashboard was shown at the last step
};

// Registers the vehicle and the minimap types (RegisterEngineTypes calls it).
void RegisterServiceTypes();

}  // namespace hearth
