// Physics costs of two task scenes, one frame of 0.02 s (one fixed step with
// its scripts) each: the garden pitch with the ball in play and four family
// members on it, and the family car driving round a loop of road pieces.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/physics_world.h"
#include "engine/services/Vehicle.h"

namespace hearth {
namespace {

// The pitch as the gameplay scene lays it out: ground, the pitch zone and its
// three out-of-play zones, the goal posts, the ball (a rigid body) and the
// father, the mother and the two children (character movers).
struct Pitch : bench::BenchWorld {
  Pitch() {
    Box({0, -0.5f, 10}, {40, 1, 40});
    Box({0, 1.5f, 6.5f}, {16, 3, 18}).isTrigger = true;
    Box({0, 1, 16.5f}, {18, 2, 1}).isTrigger = true;
    Box({-8.5f, 1, 7}, {1, 2, 17}).isTrigger = true;
    Box({8.5f, 1, 7}, {1, 2, 17}).isTrigger = true;
    Box({-1.5f, 0.75f, 13}, {0.1f, 1.5f, 0.1f});
    Box({1.5f, 0.75f, 13}, {0.1f, 1.5f, 0.1f});
    GameObject& ball = engine.CreateObject("Ball");
    ball.SetTag("FootBall");
    ball.GetTransform().SetPosition({0, 0.11f, 0.8f});
    ball.AddComponent<SphereCollider>()->radius = 0.11f;
    body = ball.AddComponent<Rigidbody>();
    body->SetMass(1.2f);
    body->SetDrag(1.35f);
    const glm::vec3 at[4] = {{0, 0, 0}, {-5, 0, 1}, {-2.8f, 0, 9.5f}, {2.8f, 0, 9.5f}};
    for (int i = 0; i < 4; ++i) {
      GameObject& member = engine.CreateObject("Member" + std::to_string(i));
      member.GetTransform().SetPosition(at[i]);
      auto* mover = member.AddComponent<CharacterController>();
      mover->height = 1.7f;
      mover->radius = 0.3f;
    }
  }
  // The passes: a kick out every 6 seconds of steps, the return 1 second later.
  void Kick(int step) {
    const int phase = step % 300;
    if (phase == 0) body->AddForce({-250, 50, 800});
    if (phase == 50) body->AddForce({250, 50, -800});
  }
  Rigidbody* body = nullptr;
};

void BM_PitchTickBallAndFourPlayers(benchmark::State& state) {
  Pitch pitch;
  int step = 0;
  for (auto _ : state) {
    pitch.Kick(step++);
    pitch.engine.RunFrame(0.02f);
  }
}
BENCHMARK(BM_PitchTickBallAndFourPlayers)->Unit(benchmark::kMicrosecond);

// A ring road 60 m across made of 48 straight pieces with a seam every 4 m,
// and the car going round it at speed on its drive controller (its four
// ground rays every step).
struct RoadLoop : bench::BenchWorld {
  RoadLoop() {
    Box({0, -1.5f, 0}, {200, 1, 200});  // the grass well below
    constexpr int kPieces = 48;
    for (int i = 0; i < kPieces; ++i) {
      const float a = 360.0f * static_cast<float>(i) / kPieces;
      const float r = glm::radians(a);
      Box({30.0f * std::sin(r), -0.5f, 30.0f * std::cos(r)}, {9, 1, 4.2f}, {0, a + 90.0f, 0});
    }
    car = &engine.CreateObject("Car");
    car->GetTransform().SetPosition({0, 0.7f, 30});
    car->GetTransform().SetEulerAngles({0, 90, 0});
    car->AddComponent<BoxCollider>()->size = {1.9f, 1.2f, 4.3f};
    auto* body = car->AddComponent<Rigidbody>();
    body->SetMass(1200);
    body->SetDrag(0.05f);
    drive = car->AddComponent<VehicleController>();
    drive->topSpeed = 12.0f;
  }
  GameObject* car = nullptr;
  VehicleController* drive = nullptr;
};

void BM_CarOnTheRoadLoop(benchmark::State& state) {
  RoadLoop loop;
  loop.engine.GetInput().SetAxis("Vertical", 1.0f);
  loop.engine.GetInput().SetAxis("Horizontal", 0.09f);
  for (int i = 0; i < 100; ++i) loop.engine.RunFrame(0.02f);
  size_t grounded = 0;
  for (auto _ : state) {
    loop.engine.RunFrame(0.02f);
    grounded += loop.drive->IsGrounded() ? 1 : 0;
  }
  state.counters["grounded share"] =
      benchmark::Counter(static_cast<double>(grounded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CarOnTheRoadLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
