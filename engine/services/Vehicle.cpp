#include "engine/services/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/core/Numbers.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace {

float Percent(int percent, float low) {
  return std::clamp(static_cast<float>(percent) / 100.0f, low, 1.0f);
}

// The car's forward axis on the ground plane, or none while it stands on its nose.
bool FlatForward(const Transform& t, glm::vec3& forward) {
  glm::vec3 f = t.Forward();
  f.y = 0.0f;
  float length = glm::length(f);
  if (length < 1e-3f) return false;
  forward = f / length;
  return true;
}

// The footprint of the car's solid colliders in its own axes: half the width
// (x), half the length (z) and the underside (y), metres from its origin.
struct Footprint {
  float halfWidth = 0.0f, halfLength = 0.0f, underside = 0.0f;
};

Footprint FootprintOf(const GameObject& car) {
  Footprint f;
  bool any = false;
  const glm::vec3 scale = car.GetTransform().GetLossyScale();
  for (Collider* c : car.GetComponents<Collider>()) {
    if (c->isTrigger || !c->IsEnabled()) continue;
    ColliderShape s = c->GetShape();
    glm::vec3 half = s.kind == ColliderKind::ColliderKind_Box ? s.size * 0.5f : glm::vec3(s.radius);
    if (s.kind == ColliderKind::ColliderKind_Capsule) half[s.direction] = s.height * 0.5f;
    const glm::vec3 low = (s.center - half) * scale, high = (s.center + half) * scale;
    if (!any) f = {high.x, high.z, low.y};
    f.halfWidth = std::max({f.halfWidth, std::abs(low.x), std::abs(high.x)});
    f.halfLength = std::max({f.halfLength, std::abs(low.z), std::abs(high.z)});
    f.underside = std::min(f.underside, low.y);
    any = true;
  }
  return f;
}

}  // namespace

void VehicleController::SetThrottle(int percent) {
  dashThrottle_ = Percent(percent, -1.0f);
}
void VehicleController::SetBrake(int percent) {
  dashBrake_ = Percent(percent, 0.0f);
}
void VehicleController::SetSteering(int percent) {
  dashSteering_ = Percent(percent, -1.0f);
}

bool VehicleController::DashboardOn() const {
  if (!dashboard.GetHandle().index) return true;  // no dashboard: its controls always count
  Canvas* canvas = dashboard.Get();
  return canvas && canvas->IsActiveAndEnabled();
}

// The keys drive the car only while its dashboard shows, like the dashboard
// itself: the same axes walk the member while the driving controls are hidden.
float VehicleController::GetThrottle() const {
  if (!DashboardOn()) return 0.0f;
  return std::clamp(Input::GetAxis("Vertical") + dashThrottle_, -1.0f, 1.0f);
}

float VehicleController::GetBrake() const {
  if (!DashboardOn()) return 0.0f;
  return std::clamp((Input::GetButton("Jump") ? 1.0f : 0.0f) + dashBrake_, 0.0f, 1.0f);
}

float VehicleController::GetSteering() const {
  if (!DashboardOn()) return 0.0f;
  float dash = dashSteering_;
  if (Scrollbar* wheel = steeringWheel.Get(); wheel && wheel->IsActiveAndEnabled())
    dash += (wheel->GetValue() - 0.5f) * 2.0f;
  return std::clamp(Input::GetAxis("Horizontal") + dash, -1.0f, 1.0f);
}

float VehicleController::GetSpeed() const {
  Rigidbody* body = GetComponent<Rigidbody>();
  glm::vec3 forward;
  if (!body || !FlatForward(GetTransform(), forward)) return 0.0f;
  return glm::dot(body->GetVelocity(), forward);
}

void VehicleController::OnEnable() {
  // Upright and frictionless: the controller turns the car itself, and only
  // the body's drag slows it.
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    if (!body->GetFreezeRotation()) body->SetFreezeRotation(true);
    if (body->GetFriction() != 0.0f) body->SetFriction(0.0f);
  }
}

void VehicleController::ReleaseDashboard() {
  dashThrottle_ = dashBrake_ = dashSteering_ = 0.0f;
}

void VehicleController::OnDisable() {
  ReleaseDashboard();
  dashShown_ = false;
}

void VehicleController::FixedUpdate() {
  // Put away, the dashboard lets go of its pedals: shown again, the car must
  // not set off on a throttle tapped before.
  const bool shown = dashboard.GetHandle().index != 0 && DashboardOn();
  if (dashShown_ && !shown) ReleaseDashboard();
  dashShown_ = shown;
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body || !body->IsActiveAndEnabled() || body->IsKinematic()) return;
  Transform& t = GetTransform();
  glm::vec3 forward;
  if (!FlatForward(t, forward)) return;
  const glm::vec3 right(forward.z, 0.0f, -forward.x);
  const glm::vec3 v = body->GetVelocity();
  const float along = glm::dot(v, forward);
  const float sideways = glm::dot(v, right);
  const float mass = body->GetMass();
  const float dt = Time::GetFixedDeltaTime();

  float throttle = GetThrottle();
  float brake = GetBrake();
  // A throttle against the motion brakes first, then drives the other way.
  if (throttle * along < 0.0f && std::abs(along) > 0.5f) {
    brake = std::max(brake, std::abs(throttle));
    throttle = 0.0f;
  }
  glm::vec3 force(0.0f);
  if ((throttle > 0.0f && along < topSpeed) || (throttle < 0.0f && along > -reverseSpeed))
    force += forward * (throttle * motorForce);
  if (brake > 0.0f && along != 0.0f) {
    // Never more than what stops the car in this step.
    float most = std::abs(along) * mass / dt;
    force -= forward * (std::copysign(1.0f, along) * std::min(brake * brakeForce, most));
  }
  force -= right * (sideways * std::clamp(grip, 0.0f, 1.0f) * mass / dt);
  body->AddForce(force);
  HoldOnGround(*body, forward, right, dt);

  float steer = GetSteering();
  if (steer != 0.0f && wheelBase > 0.0f) {
    float yawRate = along / wheelBase * std::tan(glm::radians(steer * maxSteerAngle));
    if (std::abs(along) > 0.1f) {
      float most = maxCornering / std::abs(along);
      yawRate = std::clamp(yawRate, -most, most);
    }
    t.Rotate({0.0f, glm::degrees(yawRate * dt), 0.0f}, Space::Space_World);
  }
}

// Sets this step's vertical speed: towards the ride height over the highest
// ground the corner rays find, or, with no ground below, never upwards.
void VehicleController::HoldOnGround(Rigidbody& body, glm::vec3 forward, glm::vec3 right,
                                     float dt) {
  const glm::vec3 gravity = Physics::GetGravity();
  const float g = glm::length(gravity);
  const glm::vec3 up = g > 1e-4f ? -gravity / g : glm::vec3(0, 1, 0);
  const Footprint f = FootprintOf(GetGameObject());
  const glm::vec3 origin = GetTransform().GetPosition();
  const glm::vec3 v = body.GetVelocity();
  // Just outside the colliders, so the rays never meet the car itself, and a
  // step ahead of where the car is going.
  const float margin = 0.05f;
  const glm::vec3 ahead = (v - up * glm::dot(v, up)) * dt;
  const float underside = glm::dot(origin, up) + f.underside;
  float ground = -std::numeric_limits<float>::infinity();
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      glm::vec3 corner = origin + ahead + right * (sx * (f.halfWidth + margin)) +
                         forward * (sz * (f.halfLength + margin)) + up * f.underside;
      RaycastHit hit;
      if (Physics::Linecast(corner + up * stepHeight,
                            corner - up * (rideHeight + groundReach), hit) &&
          glm::dot(hit.normal, up) > 0.7f)
        ground = std::max(ground, glm::dot(hit.point, up));
    }
  grounded_ = ground > -std::numeric_limits<float>::infinity();
  float climb = glm::dot(v, up);
  if (grounded_) {
    // Reaches the ride height in about a tenth of a second, no faster than 3 m/s.
    climb = std::clamp((ground + rideHeight - underside) * 10.0f, -3.0f, 3.0f);
  } else if (climb > 0.0f) {
    climb = 0.0f;
  } else {
    return;  // falling: gravity has it
  }
  // The step adds gravity and then divides by the drag: set what comes out as `climb`.
  const float wanted = climb * (1.0f + body.GetDrag() * dt) + g * dt;
  body.SetVelocity(v + up * (wanted - glm::dot(v, up)));
}

void VehicleController::OnLoaded() {
  motorForce = AtLeast(motorForce, 0.0f);
  brakeForce = AtLeast(brakeForce, 0.0f);
  topSpeed = AtLeast(topSpeed, 0.0f);
  reverseSpeed = AtLeast(reverseSpeed, 0.0f);
  maxSteerAngle = Between(maxSteerAngle, 0.0f, 80.0f);
  grip = Between(grip, 0.0f, 1.0f);
  maxCornering = AtLeast(maxCornering, 0.0f);
  rideHeight = AtLeast(rideHeight, 0.0f);
  stepHeight = AtLeast(stepHeight, 0.0f);
  groundReach = AtLeast(groundReach, 0.0f);
}

void VehicleController::Register(TypeBuilder<VehicleController>& t) {
  t.Field("motorForce", &VehicleController::motorForce)
      .Field("brakeForce", &VehicleController::brakeForce)
      .Field("topSpeed", &VehicleController::topSpeed)
      .Field("reverseSpeed", &VehicleController::reverseSpeed)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("wheelBase", &VehicleController::wheelBase)
      .Field("maxCornering", &VehicleController::maxCornering)
      .Field("grip", &VehicleController::grip)
      .Field("rideHeight", &VehicleController::rideHeight)
      .Field("stepHeight", &VehicleController::stepHeight)
      .Field("groundReach", &VehicleController::groundReach)
      .Field("dashboard", &VehicleController::dashboard)
      .Field("steeringWheel", &VehicleController::steeringWheel)
      .Op("SetThrottle", &VehicleController::SetThrottle)
      .Op("SetBrake", &VehicleController::SetBrake)
      .Op("SetSteering", &VehicleController::SetSteering);
}

}  // namespace hearth
