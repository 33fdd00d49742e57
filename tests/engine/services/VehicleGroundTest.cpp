// The car on the ground: road pieces laid end to end (their seams flush or a
// centimetre off), a kerb to climb and a kerb to drop from. The drive must
// not catch on a seam, must climb the kerb without being thrown up, and must
// come down off the drop and ride on.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/services/Vehicle.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

struct Piece {
  float length;  // metres along z
  float top;     // height of its top, metres
};

struct RoadCase {
  const char* name;
  std::vector<Piece> pieces;  // from z = -10 on
  float endTop;               // where the car ends up: the ground's height there
};

struct Drive {
  float distance = 0.0f;    // metres along z after the run
  float maxClimb = 0.0f;    // fastest upward speed seen, m/s
  float highest = -1e9f;    // highest underside above its ground seen at the end
  float underside = 0.0f;   // the car's underside height at the end
  bool grounded = false;
};

// Full throttle for `seconds` over the pieces, straight along +z.
Drive DriveOver(const std::vector<Piece>& pieces, double seconds) {
  test::TestEngine engine;
  float z = -10.0f;
  int n = 0;
  for (const Piece& p : pieces) {
    GameObject& road = engine->CreateObject("Road" + std::to_string(n++));
    road.GetTransform().SetPosition({0, p.top - 0.5f, z + p.length / 2});
    road.AddComponent<BoxCollider>()->size = {12, 1, p.length};
    z += p.length;
  }
  GameObject& car = engine->CreateObject("Car");
  car.GetTransform().SetPosition({0, pieces.front().top + 0.7f, 0});
  car.AddComponent<BoxCollider>()->size = {1.9f, 1.2f, 4.3f};
  auto* body = car.AddComponent<Rigidbody>();
  body->SetMass(1200);
  body->SetDrag(0.05f);
  auto* drive = car.AddComponent<VehicleController>();
  engine.Seconds(0.5);
  engine->GetInput().SetAxis("Vertical", 1.0f);
  Drive d;
  const float start = car.GetTransform().GetPosition().z;
  for (double t = 0; t < seconds; t += test::kFrame) {
    engine.Frame();
    d.maxClimb = std::max(d.maxClimb, body->GetVelocity().y);
  }
  d.distance = car.GetTransform().GetPosition().z - start;
  d.underside = car.GetTransform().GetPosition().y - 0.6f;
  d.grounded = drive->IsGrounded();
  return d;
}

class CarGround : public ::testing::TestWithParam<RoadCase> {};

TEST_P(CarGround, RidesOverItWithoutCatchingOrFlying) {
  const RoadCase c = GetParam();
  const Drive seamless = DriveOver({{120, 0}}, 4.0);
  const Drive d = DriveOver(c.pieces, 4.0);
  EXPECT_GT(d.distance, seamless.distance * 0.97f) << c.name << ": caught on the way";
  EXPECT_LT(d.maxClimb, 3.1f) << c.name << ": thrown upwards";
  EXPECT_TRUE(d.grounded) << c.name;
  EXPECT_NEAR(d.underside, c.endTop + 0.1f, 0.03f) << c.name << ": rides at its height";
}

std::vector<Piece> Pieces(int count, float length, float lip) {
  std::vector<Piece> out;
  for (int i = 0; i < count; ++i) out.push_back({length, (i % 2) ? lip : 0.0f});
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Roads, CarGround,
    ::testing::Values(RoadCase{"FlushSeams", Pieces(30, 4, 0), 0},
                      RoadCase{"SeamsACentimetreOff", Pieces(30, 4, 0.01f), 0.01f},
                      RoadCase{"KerbUp", {{35, 0}, {100, 0.15f}}, 0.15f},
                      RoadCase{"KerbDown", {{35, 0.2f}, {100, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Over the edge of a drop the car comes down; it never leaves the road upwards.
TEST(CarGroundDrop, FallsFromAHighKerbAndLandsOnTheRoadBelow) {
  const Drive d = DriveOver({{35, 1.0f}, {100, 0}}, 4.0);
  EXPECT_LT(d.maxClimb, 3.1f);
  EXPECT_TRUE(d.grounded);
  EXPECT_NEAR(d.underside, 0.1f, 0.03f);
}

}  // namespace
}  // namespace hearth
