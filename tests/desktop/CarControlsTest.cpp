// The car's on-screen controls and the minimap's placing, without a display:
// where they sit, how a drag steers, and what the car is told.
#include <gtest/gtest.h>

#include "desktop/Dashboard.h"
#include "desktop/MinimapView.h"
#include "engine/hub/Engine.h"
#include "engine/services/Vehicle.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestEngine.h"

namespace hearth::desktop {
namespace {

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Inside(const UiRect& outer, const UiRect& inner) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
         inner.max.y <= outer.max.y;
}

TEST(CarControls, WheelAndPedalsSitInTheBottomCornersApartAtEveryWindowSize) {
  for (glm::vec2 size :
       {glm::vec2(1280, 720), glm::vec2(2560, 1440), glm::vec2(800, 600), glm::vec2(1920, 800)}) {
    const UiRect screen{{0, 0}, size};
    const float scale = GetCanvasScale(size.x, size.y);
    const DashboardLayout d = PlaceDashboard(screen, scale);
    const UiRect wheel = d.GetWheelRect();
    const UiRect parts[] = {wheel, d.brake, d.throttle, d.reverse, d.speed};
    for (size_t i = 0; i < std::size(parts); ++i) {
      EXPECT_TRUE(Inside(screen, parts[i])) << size.x << "x" << size.y << " part " << i;
      for (size_t j = i + 1; j < std::size(parts); ++j)
        EXPECT_FALSE(Overlap(parts[i], parts[j])) << size.x << "x" << size.y << " " << i << j;
    }
    EXPECT_LT(wheel.max.x, size.x * 0.5f) << "the wheel on the left";
    EXPECT_GT(d.brake.min.x, size.x * 0.5f) << "the pedals on the right";
    EXPECT_GT(d.throttle.min.x, d.brake.max.x) << "throttle right of the brake, as in a car";
    EXPECT_GT(wheel.min.y, size.y * 0.5f);
    EXPECT_NEAR(wheel.Size().x, 250.0f * scale, 0.01f);
  }
}

TEST(CarControls, DraggingTheWheelSteersUpToFullLockAtItsRadius) {
  struct Case {
    float grab, x, radius, steering;
  };
  for (Case c : {Case{100, 100, 50, 0}, Case{100, 125, 50, 0.5f}, Case{100, 50, 50, -1},
                 Case{100, 400, 50, 1}, Case{100, 130, 0, 0}})
    EXPECT_FLOAT_EQ(SteeringFromDrag(c.grab, c.x, c.radius), c.steering)
        << c.grab << " to " << c.x << " radius " << c.radius;
}

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    car = engine->CreateObject("Car").AddComponent<VehicleController>();  // no dashboard: counts
    carHandle = car->GetHandle();
  }
  // By the handle kept from the start: `car` dangles once the car is destroyed.
  DashboardRequest Ask(float throttle, float brake, float steering) const {
    return {carHandle, {throttle, brake, steering}};
  }
  test::TestEngine engine{WithoutSystems()};
  VehicleController* car = nullptr;
  Handle carHandle;
  DashboardDriver driver;
};

TEST_F(Driver, HeldControlsReachTheCarAndLettingGoReleasesThem) {
  driver.Apply({Ask(1, 0, 0.5f)});
  EXPECT_FLOAT_EQ(car->GetThrottle(), 1.0f);
  EXPECT_FLOAT_EQ(car->GetSteering(), 0.5f);
  driver.Apply({Ask(-1, 1, 0)});  // reverse and brake held, the wheel let go
  EXPECT_FLOAT_EQ(car->GetThrottle(), -1.0f);
  EXPECT_FLOAT_EQ(car->GetBrake(), 1.0f);
  EXPECT_FLOAT_EQ(car->GetSteering(), 0.0f);
  // The dashboard is hidden while the pedals are held: they come up.
  driver.Apply({});
  EXPECT_FLOAT_EQ(car->GetThrottle(), 0.0f);
  EXPECT_FLOAT_EQ(car->GetBrake(), 0.0f);
}

TEST_F(Driver, ControlsNobodyTouchesKeepWhatTheGameSet) {
  // An input script (or the game) steers and brakes through the operations.
  car->SetSteering(-40);
  car->SetBrake(50);
  driver.Apply({Ask(0, 0, 0)});  // the dashboard shows, nothing held
  EXPECT_FLOAT_EQ(car->GetSteering(), -0.4f);
  driver.Apply({Ask(1, 0, 0)});  // the throttle pressed: only the throttle is told
  EXPECT_FLOAT_EQ(car->GetThrottle(), 1.0f);
  EXPECT_FLOAT_EQ(car->GetSteering(), -0.4f);
  EXPECT_FLOAT_EQ(car->GetBrake(), 0.5f);
  car->SetThrottle(30);
  driver.Apply({Ask(1, 0, 0)});  // still held: not written again every frame
  EXPECT_FLOAT_EQ(car->GetThrottle(), 0.3f);
}

TEST_F(Driver, ACarDestroyedWhileHeldIsForgotten) {
  driver.Apply({Ask(1, 0, 0)});
  Destroy(car->GetGameObject());
  engine.Frame();
  driver.Apply({Ask(1, 0, 0)});
  driver.Apply({});
  SUCCEED() << "nothing told to a car that is gone";
}

TEST(MinimapPlace, TopRightCornerBelowABannerAcrossTheTop) {
  EXPECT_EQ(PlaceMinimap({1280, 720}, 1.0f, 0.0f).min, glm::vec2(1050, 20));
  EXPECT_EQ(PlaceMinimap({1280, 720}, 1.0f, 0.0f).max, glm::vec2(1260, 230));
  EXPECT_EQ(PlaceMinimap({1280, 720}, 1.0f, 90.0f).min.y, 100.0f) << "under a 90 pixel banner";
  EXPECT_EQ(PlaceMinimap({2560, 1440}, 2.0f, 0.0f).Size(), glm::vec2(420, 420));
}

TEST(MinimapPlace, MarkersBeyondTheEdgeArePinnedToItInTheirDirection) {
  struct Case {
    glm::vec2 map, drawn;
    bool pinned;
  };
  for (Case c : {Case{{0.5f, -0.2f}, {0.5f, -0.2f}, false}, Case{{0, 3}, {0, 0.9f}, true},
                 Case{{-2, 1}, {-0.9f, 0.45f}, true}, Case{{0.9f, 0.9f}, {0.9f, 0.9f}, false}}) {
    bool pinned = false;
    const glm::vec2 drawn = PinToEdge(c.map, 0.9f, pinned);
    EXPECT_NEAR(drawn.x, c.drawn.x, 1e-5f) << c.map.x << "," << c.map.y;
    EXPECT_NEAR(drawn.y, c.drawn.y, 1e-5f) << c.map.x << "," << c.map.y;
    EXPECT_EQ(pinned, c.pinned);
  }
  // Map y grows upwards, window y downwards.
  const UiRect square{{100, 100}, {300, 300}};
  EXPECT_EQ(MapToRect(square, {0, 0}), glm::vec2(200, 200));
  EXPECT_EQ(MapToRect(square, {1, 1}), glm::vec2(300, 100));
}

}  // namespace
}  // namespace hearth::desktop
