// The car's drive controller on a flat road: drag brakes it or lets it roll,
// the keys and the dashboard drive it, and switched off it does nothing.
#include <gtest/gtest.h>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/services/Vehicle.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// A 1200 kg car on a flat road whose top is at y = 0. The box is centred 0.7 up and 1.4 high, so
// the car's origin is at its underside, and it starts 0.02 above the road. Each test begins after
// half a second of settling, with no control pressed.
class VehicleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& road = engine->CreateObject("Road");
    road.GetTransform().SetPosition({0, -0.5f, 0});
    road.AddComponent<BoxCollider>()->size = {400, 1, 400};
    car = &engine->CreateObject("Car");
    car->GetTransform().SetPosition({0, 0.02f, 0});
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.4f, 4.2f};
    box->center = {0, 0.7f, 0};
    body = car->AddComponent<Rigidbody>();
    body->SetMass(1200.0f);
    body->SetDrag(0.05f);
    controller = car->AddComponent<VehicleController>();
    engine.Seconds(0.5);  // settles on the road
  }
  // Length of the whole velocity, so sideways or vertical motion counts too and the result has no
  // sign.
  float Speed() const { return glm::length(body->GetVelocity()); }

  test::TestEngine engine;
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  VehicleController* controller = nullptr;
};

struct DragCase {
  float drag;
  float seconds;
  float below;  // speed after `seconds`, at most
  float above;  // and at least
};

class CarDrag : public VehicleFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(CarDrag, DragAloneDecidesHowFarItRolls) {
  const DragCase c = GetParam();
  body->SetVelocity({0, 0, 12});
  body->SetDrag(c.drag);
  engine.Seconds(c.seconds);
  EXPECT_LE(Speed(), c.below);
  EXPECT_GE(Speed(), c.above);
}

INSTANTIATE_TEST_SUITE_P(Drags, CarDrag,
                         ::testing::Values(DragCase{5.0f, 2.0f, 0.1f, 0.0f},
                                           DragCase{6.0f, 2.0f, 0.05f, 0.0f},
                                           DragCase{0.05f, 2.0f, 12.0f, 10.8f},
                                           DragCase{0.05f, 10.0f, 12.0f, 7.0f}));

TEST_F(VehicleFixture, StillRollsFreelyWhenTheControllerIsOff) {
  controller->SetEnabled(false);
  body->SetVelocity({0, 0, 10});
  engine.Seconds(2.0);
  // Drag alone leaves about 9.05 of the 10 m/s, so the bound has hardly any room for another loss.
  EXPECT_GT(Speed(), 9.0f);
}

TEST_F(VehicleFixture, ThrottleDrivesForwardUpToTopSpeed) {
  engine->GetInput().SetAxis("Vertical", 1.0f);
  engine.Seconds(2.0);
  // Force over mass is 7.5 m/s², which gives 15 m/s after 2 s; the tolerance takes in the little
  // that drag removes.
  EXPECT_NEAR(controller->GetSpeed(), 9000.0f / 1200.0f * 2.0f, 1.0f);
  EXPECT_GT(car->GetTransform().GetPosition().z, 5.0f);
  EXPECT_NEAR(car->GetTransform().GetPosition().x, 0.0f, 1e-3f);
  engine.Seconds(6.0);
  EXPECT_NEAR(controller->GetSpeed(), controller->topSpeed, 0.5f);
}

TEST_F(VehicleFixture, BrakeStopsItWithoutPushingItBack) {
  body->SetVelocity({0, 0, 15});
  engine->GetInput().SetButton("Jump", true);
  engine.Seconds(2.0);
  EXPECT_LT(Speed(), 0.01f);
  // The brake stays held for another second: a brake that kept pushing after the stop would move
  // the car backwards from here.
  float z = car->GetTransform().GetPosition().z;
  engine.Seconds(1.0);
  EXPECT_NEAR(car->GetTransform().GetPosition().z, z, 1e-3f);
}

TEST_F(VehicleFixture, SteeringTurnsTheHeadingAndTheVelocityFollows) {
  engine->GetInput().SetAxis("Vertical", 1.0f);
  engine->GetInput().SetAxis("Horizontal", 1.0f);
  engine.Seconds(2.0);
  float heading = car->GetTransform().GetEulerAngles().y;
  EXPECT_GT(heading, 20.0f);
  EXPECT_LT(heading, 180.0f) << "a right turn";
  glm::vec3 v = body->GetVelocity();
  glm::vec3 forward = car->GetTransform().Forward();
  // 0.97 is the cosine of about 14 degrees, the widest slip allowed between the way the car points
  // and the way it moves.
  EXPECT_GT(glm::dot(glm::normalize(v), forward), 0.97f) << "grip keeps it from sliding sideways";
  // In a unit quaternion w² + y² is 1 only when x and z are 0, that is, when the car has turned
  // about the vertical axis and neither pitched nor rolled.
  EXPECT_NEAR(std::abs(car->GetTransform().GetRotation().w * car->GetTransform().GetRotation().w +
                       car->GetTransform().GetRotation().y * car->GetTransform().GetRotation().y),
              1.0f, 1e-4f)
      << "stays upright";
}

TEST_F(VehicleFixture, SwitchedOffItIgnoresTheControls) {
  controller->SetEnabled(false);
  engine->GetInput().SetAxis("Vertical", 1.0f);
  engine->GetInput().SetAxis("Horizontal", 1.0f);
  engine.Seconds(1.0);
  EXPECT_LT(Speed(), 0.01f);
  EXPECT_NEAR(car->GetTransform().GetEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(VehicleFixture, AKinematicCarDoesNotMove) {
  body->SetKinematic(true);
  engine->GetInput().SetAxis("Vertical", 1.0f);
  engine.Seconds(1.0);
  EXPECT_NEAR(car->GetTransform().GetPosition().z, 0.0f, 1e-3f);
  // The axis is still held from before, so the release alone must set the car going.
  body->SetKinematic(false);
  engine.Seconds(1.0);
  EXPECT_GT(car->GetTransform().GetPosition().z, 1.0f) << "released, as when the family gets in";
}

TEST_F(VehicleFixture, DashboardControlsCountOnlyWhileItsCanvasIsOn) {
  GameObject& dash = engine->CreateObject("DriveCanvas");
  auto* canvas = dash.AddComponent<Canvas>();
  controller->dashboard = Ref<Canvas>(canvas);
  controller->SetThrottle(100);
  // Goes off before any frame has run with it on, and the throttle set above is expected to still
  // be there when it comes back. Once the dashboard has been in use, hiding it lets go of the
  // pedals, as a later test checks.
  canvas->SetEnabled(false);
  engine.Seconds(1.0);
  EXPECT_LT(Speed(), 0.01f);
  canvas->SetEnabled(true);
  engine.Seconds(1.0);
  EXPECT_GT(controller->GetSpeed(), 5.0f);
  controller->SetThrottle(0);
  controller->SetBrake(100);
  engine.Seconds(2.0);
  EXPECT_LT(Speed(), 0.01f);
  // The setters take percent and the getters give fractions: 100 reads as 1.0, and -250 would be
  // -2.5 but is held at -1.
  EXPECT_FLOAT_EQ(controller->GetBrake(), 1.0f);
  controller->SetSteering(-250);
  EXPECT_FLOAT_EQ(controller->GetSteering(), -1.0f) << "clamped";
}

// The walking keys are the driving keys: while the member walks (the
// dashboard hidden) they must leave the car standing.
struct KeysCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  bool dashboard;
  // Counts only when there is a dashboard.
  bool shown;
  bool moves;
};

class CarKeys : public VehicleFixture, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(CarKeys, DriveOnlyWhileTheDashboardShowsOrWithoutOne) {
  const KeysCase& c = GetParam();
  if (c.dashboard) {
    auto* canvas = engine->CreateObject("DriveCanvas").AddComponent<Canvas>();
    canvas->SetEnabled(c.shown);
    controller->dashboard = Ref<Canvas>(canvas);
  }
  engine->GetInput().SetAxis("Vertical", 1.0f);
  engine->GetInput().SetAxis("Horizontal", 1.0f);
  engine.Seconds(1.0);
  EXPECT_EQ(Speed() > 1.0f, c.moves);
  // Steering must read zero as well: a standing car alone would not show that the steering key was
  // ignored.
  EXPECT_EQ(controller->GetSteering() != 0.0f, c.moves);
}

INSTANTIATE_TEST_SUITE_P(Dashboards, CarKeys,
                         ::testing::Values(KeysCase{"none", false, false, true},
                                           KeysCase{"hidden", true, false, false},
                                           KeysCase{"shown", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The finish by car hides the dashboard with the Go button still pressed:
// the next drive must not set off by itself.
TEST_F(VehicleFixture, AHiddenOrSwitchedOffDashboardLetsGoOfItsPedals) {
  struct Case {
    const char* name;
    bool hide, switchOff;
  };
  // Both cases run on the same car and controller, each with a new canvas that replaces the last
  // as the dashboard.
  for (Case c : {Case{"hidden", true, false}, Case{"switched off", false, true}}) {
    auto* canvas = engine->CreateObject("DriveCanvas").AddComponent<Canvas>();
    controller->dashboard = Ref<Canvas>(canvas);
    controller->SetThrottle(100);
    controller->SetSteering(50);
    // Lets the controller run with the dashboard shown and the pedals pressed, so that what
    // follows is a real change from on to off.
    engine.Seconds(0.1);
    if (c.hide) canvas->SetEnabled(false);
    if (c.switchOff) controller->SetEnabled(false);
    engine.Seconds(0.1);
    // Both are switched on again before the reads, so the zeros show that the pedals were let go
    // and not merely ignored while hidden.
    canvas->SetEnabled(true);
    controller->SetEnabled(true);
    EXPECT_FLOAT_EQ(controller->GetThrottle(), 0.0f) << c.name;
    EXPECT_FLOAT_EQ(controller->GetSteering(), 0.0f) << c.name;
  }
}

TEST_F(VehicleFixture, TheSteeringSliderSteers) {
  GameObject& wheel = engine->CreateObject("Wheel");
  auto* slider = wheel.AddComponent<Scrollbar>();
  slider->SetValue(0.25f);
  controller->steeringWheel = Ref<Scrollbar>(slider);
  // The slider's 0 to 1 maps to -1 to 1 as 2 * value - 1: 0.25 gives -0.5 and the middle, 0.5, is
  // straight ahead. No frame runs in between, so the getter must read the slider directly.
  EXPECT_FLOAT_EQ(controller->GetSteering(), -0.5f);
  slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(controller->GetSteering(), 0.0f);
}

}  // namespace
}  // namespace hearth
