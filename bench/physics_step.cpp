// Physics costs: one fixed step of a town square with 200 trigger volumes
// and 20 moving bodies (simulation and trigger reports), and line tests
// through it.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/physics_world.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace hearth {
namespace {

// How the square's still things are laid out in the scene.
enum class Layout {
  // Each box and trigger volume is one object with its collider.
  Flat,
  // As a scene of nodes is built where a shape is a node of its own: each
  // box and trigger volume an object standing in the square's tree
  // (the square, a row, the piece) with its collider on a child object.
  // The bodies keep their colliders, as a body's shapes belong to it.
  Nodes,
};

// A 100 x 100 m square: a floor, 300 static boxes (benches, walls, stalls),
// 200 trigger volumes on a grid, 10 balls rolling across it and 10 kinematic
// carts driving in circles.
struct Square : bench::BenchWorld {
  explicit Square(Layout layout = Layout::Flat) {
    physics = engine.GetSystem<PhysicsSystem>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-48.0f, 48.0f), size(0.5f, 3.0f);
    GameObject* root = layout == Layout::Nodes ? &engine.CreateObject("Square") : nullptr;
    std::vector<GameObject*> rows;
    for (int i = 0; root && i < 15; ++i)
      rows.push_back(&engine.CreateObject("Row" + std::to_string(i), root));
    auto piece = [&](int row, glm::vec3 at, glm::vec3 extent) -> BoxCollider& {
      if (!root) return Box(at, extent);
      GameObject& node = engine.CreateObject("Piece" + std::to_string(count++), rows[row % 15]);
      node.GetTransform().SetPosition(at);
      GameObject& shape = engine.CreateObject("Shape", &node);
      auto* box = shape.AddComponent<BoxCollider>();
      box->size = extent;
      return *box;
    };
    piece(0, {0, -0.5f, 0}, {100, 1, 100});
    for (int i = 0; i < 300; ++i)
      piece(i, {across(rng), 0.5f, across(rng)}, {size(rng), 1, size(rng)});
    for (int i = 0; i < 200; ++i)
      piece(i / 15, {-45.0f + 6.5f * (i % 15), 1.0f, -45.0f + 6.5f * (i / 15)}, {3, 2, 3})
          .isTrigger = true;
    for (int i = 0; i < 10; ++i) {
      GameObject& ball = engine.CreateObject("Ball" + std::to_string(i));
      ball.GetTransform().SetPosition({across(rng), 2.0f, across(rng)});
      ball.AddComponent<SphereCollider>()->radius = 0.3f;
      auto* body = ball.AddComponent<Rigidbody>();
      body->SetVelocity({across(rng) / 8.0f, 0, across(rng) / 8.0f});
      balls.push_back(body);
    }
    for (int i = 0; i < 10; ++i) {
      GameObject& cart = engine.CreateObject("Cart" + std::to_string(i));
      auto* box = cart.AddComponent<BoxCollider>();
      box->size = {1.5f, 1.0f, 2.5f};
      cart.AddComponent<Rigidbody>()->SetKinematic(true);
      carts.push_back(&cart);
    }
    physics->Sync();
  }

  // What scripts do between steps: carts drive on, balls that left are put back.
  void Drive() {
    t += 0.02f;
    for (size_t i = 0; i < carts.size(); ++i) {
      float a = t * 0.5f + static_cast<float>(i);
      carts[i]->GetTransform().SetPosition({20.0f * std::cos(a), 0.5f, 20.0f * std::sin(a)});
    }
    for (Rigidbody* b : balls) {
      glm::vec3 p = b->GetTransform().GetPosition();
      if (std::abs(p.x) > 49.0f || std::abs(p.z) > 49.0f || p.y < -1.0f)
        b->GetTransform().SetPosition({0, 2, 0});
    }
  }

  PhysicsSystem* physics = nullptr;
  std::vector<Rigidbody*> balls;
  std::vector<GameObject*> carts;
  float t = 0.0f;
};

// One fixed step: transforms in, forces and drag, Bullet, poses out, trigger reports.
void Step(benchmark::State& state, Layout layout) {
  Square square(layout);
  for (int i = 0; i < 50; ++i) {
    square.Drive();
    square.physics->FixedStep(0.02f);
    square.physics->ReportContacts();
  }
  size_t contacts = 0;
  for (auto _ : state) {
    square.Drive();
    square.physics->FixedStep(0.02f);
    square.physics->ReportContacts();
    contacts += square.physics->GetContactCount();
  }
  state.counters["contacts"] =
      benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}
void BM_PhysicsStep200Triggers20Bodies(benchmark::State& state) {
  Step(state, Layout::Flat);
}
BENCHMARK(BM_PhysicsStep200Triggers20Bodies)->Unit(benchmark::kMicrosecond);

// The same square with its still things in a tree of nodes.
void BM_PhysicsStep200Triggers20BodiesNodeLayout(benchmark::State& state) {
  Step(state, Layout::Nodes);
}
BENCHMARK(BM_PhysicsStep200Triggers20BodiesNodeLayout)->Unit(benchmark::kMicrosecond);

// 256 segments across the square, from head height down to waist height.
std::vector<std::pair<glm::vec3, glm::vec3>> Segments() {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> across(-45.0f, 45.0f);
  std::vector<std::pair<glm::vec3, glm::vec3>> segments;
  for (int i = 0; i < 256; ++i)
    segments.push_back({{across(rng), 1.2f, across(rng)}, {across(rng), 0.6f, across(rng)}});
  return segments;
}

// A line test across the square, as the camera makes every frame.
void BM_Linecast(benchmark::State& state) {
  Square square;
  square.physics->FixedStep(0.02f);
  const auto segments = Segments();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const auto& [from, to] = segments[i++ & 255];
    hits += Physics::Linecast(from, to, hit) ? 1 : 0;
  }
  state.counters["hit share"] =
      benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Linecast)->Unit(benchmark::kMicrosecond);

// The Bullet ray test alone: what a line test costs once the world knows
// where everything stands (Physics::Linecast first follows scripts' moves).
void BM_RayTestInTheWorld(benchmark::State& state) {
  Square square;
  square.physics->FixedStep(0.02f);
  const auto segments = Segments();
  size_t i = 0;
  detail::PhysicsWorld& world = square.physics->GetWorld();
  for (auto _ : state) {
    const auto& [from, to] = segments[i++ & 255];
    benchmark::DoNotOptimize(world.RayTest(from, to));
  }
}
BENCHMARK(BM_RayTestInTheWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
