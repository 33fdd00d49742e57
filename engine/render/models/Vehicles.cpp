// The family car: a small hatchback, 4.3 m long, 1.9 m wide and 1.6 m high, its origin
// on the ground under its middle. Joints: root, wheelFL/FR/BL/BR (F front,
// B back, L left = -x) at the wheels' centres; the front ones steer.
// Palette, as the car's material list in the scenes: 0 chassis, 1 glass,
// 2 chrome, 3 tyres, 4 lights, 5 seats, 6 paint.
#include "engine/render/models/Models.h"

namespace hearth {

namespace {

constexpr int kChassis = 0, kGlass = 1, kChrome = 2, kTyre = 3, kLights = 4, kSeats = 5,
              kPaint = 6;
constexpr float kWheelRadius = 0.35f;

Model BuildCar() {
  ModelBuilder b("vehicles/car", ModelRig::Rig_Car);
  const int root = b.Joint("root", -1, {0, 0, 0});
  const char* names[4] = {"FL", "FR", "BL", "BR"};
  const float xs[4] = {-0.84f, 0.84f, -0.84f, 0.84f}, zs[4] = {1.35f, 1.35f, -1.35f, -1.35f};
  for (int i = 0; i < 4; ++i) {
    const int wheel = b.Joint(std::string("wheel") + names[i], root, {xs[i], kWheelRadius, zs[i]});
    b.Add(wheel, kTyre, MeshShape::MeshShape_Cylinder, {0.7f, 0.24f, 0.7f},
          {xs[i], kWheelRadius, zs[i]}, {0, 0, 90}, 12);
    // A hub with spokes, so a turning wheel shows it turns.
    const float out = xs[i] < 0 ? -1.0f : 1.0f;
    b.Add(wheel, kChrome, MeshShape::MeshShape_Cylinder, {0.36f, 0.03f, 0.36f},
          {xs[i] + out * 0.115f, kWheelRadius, zs[i]}, {0, 0, 90}, 10);
    b.Add(wheel, kChassis, MeshShape::MeshShape_Box, {0.02f, 0.34f, 0.06f},
          {xs[i] + out * 0.13f, kWheelRadius, zs[i]}, {}, 4);
    b.Add(wheel, kChassis, MeshShape::MeshShape_Box, {0.02f, 0.06f, 0.34f},
          {xs[i] + out * 0.13f, kWheelRadius, zs[i]}, {}, 4);
  }
  // Underbody, body, bonnet and boot.
  b.Add(root, kChassis, MeshShape::MeshShape_Box, {1.7f, 0.2f, 4.0f}, {0, 0.3f, 0});
  b.Add(root, kPaint, MeshShape::MeshShape_Box, {1.9f, 0.5f, 4.2f}, {0, 0.62f, 0});
  b.Add(root, kPaint, MeshShape::MeshShape_Box, {1.86f, 0.12f, 1.2f}, {0, 0.9f, 1.45f},
        {-6, 0, 0});
  // The cabin: glass all round under a painted roof on four pillars.
  b.Add(root, kGlass, MeshShape::MeshShape_Box, {1.72f, 0.64f, 2.2f}, {0, 1.19f, -0.3f});
  b.Add(root, kPaint, MeshShape::MeshShape_Box, {1.76f, 0.08f, 2.0f}, {0, 1.54f, -0.35f});
  for (float x : {-0.84f, 0.84f}) {
    b.Add(root, kPaint, MeshShape::MeshShape_Box, {0.08f, 0.72f, 0.1f}, {x, 1.19f, 0.72f},
          {-28, 0, 0}, 4);
    b.Add(root, kPaint, MeshShape::MeshShape_Box, {0.08f, 0.67f, 0.1f}, {x, 1.2f, -0.2f});
    b.Add(root, kPaint, MeshShape::MeshShape_Box, {0.08f, 0.67f, 0.14f}, {x, 1.2f, -1.35f},
          {15, 0, 0}, 4);
  }
  // Seats inside, the cushions 0.56 m up (hidden in the body), the backs
  // showing through the glass.
  for (float z : {0.2f, -0.9f})
    for (float x : {-0.42f, 0.42f}) {
      b.Add(root, kSeats, MeshShape::MeshShape_Box, {0.55f, 0.12f, 0.5f}, {x, 0.5f, z});
      b.Add(root, kSeats, MeshShape::MeshShape_Box, {0.55f, 0.65f, 0.12f}, {x, 0.88f, z - 0.3f},
            {-8, 0, 0}, 4);
    }
  // Bumpers, lights, mirrors.
  b.Add(root, kChrome, MeshShape::MeshShape_Box, {1.92f, 0.14f, 0.12f}, {0, 0.42f, 2.12f});
  b.Add(root, kChrome, MeshShape::MeshShape_Box, {1.92f, 0.14f, 0.12f}, {0, 0.42f, -2.12f});
  for (float x : {-0.68f, 0.68f}) {
    b.Add(root, kLights, MeshShape::MeshShape_Box, {0.34f, 0.14f, 0.06f}, {x, 0.72f, 2.1f});
    b.Add(root, kLights, MeshShape::MeshShape_Box, {0.3f, 0.12f, 0.06f}, {x, 0.74f, -2.1f});
    b.Add(root, kPaint, MeshShape::MeshShape_Box, {0.16f, 0.1f, 0.08f},
          {x < 0 ? -1.02f : 1.02f, 1.0f, 0.7f});
  }
  b.Palette({Colour("CarChassis", 0.15f, 0.15f, 0.17f), Colour("CarGlass", 0.55f, 0.7f, 0.8f, 0.45f),
             Colour("CarChrome", 0.8f, 0.82f, 0.85f), Colour("CarTyre", 0.1f, 0.1f, 0.1f),
             Colour("CarLights", 1.0f, 0.95f, 0.75f), Colour("CarSeats", 0.35f, 0.3f, 0.28f),
             Colour("CarPaint", 0.8f, 0.15f, 0.12f)});
  Model car = b.Build({kChassis, kPaint, kSeats, kTyre, kChrome, kLights});
  car.wheelRadius = kWheelRadius;
  return car;
}

}  // namespace

void BuildVehicleModels(std::vector<Model>& into) {
  into.push_back(BuildCar());
}

}  // namespace hearth
