// Navigation costs in a 200 m x 200 m town of about 300 boxes: building the
// navmesh at scene load (target: at most 200 ms), and one frame of a crowd of
// 30 agents walking between houses.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/physics_world.h"
#include "engine/navigation/Navigation.h"

namespace hearth {
namespace {

// Ground, a grid of 20 roads (walkable, a little raised) and 280 houses,
// sheds and walls turned every way.
struct Town : bench::BenchWorld {
  Town() {
    nav = engine.GetSystem<NavigationSystem>();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-95.0f, 95.0f), size(2.0f, 9.0f),
        turn(0.0f, 180.0f);
    Box({0, -0.5f, 0}, {200, 1, 200}, {0, 0, 0}, true);
    for (int i = 0; i < 10; ++i) {
      float at = -90.0f + 20.0f * static_cast<float>(i);
      Box({at, 0.02f, 0}, {6, 0.1f, 200}, {0, 0, 0}, true);
      Box({0, 0.02f, at}, {200, 0.1f, 6}, {0, 0, 0}, true);
    }
    for (int i = 0; i < 280; ++i) {
      glm::vec3 s{size(rng), size(rng) * 0.6f, size(rng)};
      Box({across(rng), s.y / 2, across(rng)}, s, {0, turn(rng), 0}, false);
    }
  }

  void Box(glm::vec3 at, glm::vec3 size, glm::vec3 euler, bool walkable) {
    BenchWorld::Box(at, size, euler).walkable = walkable;
  }

  NavigationSystem* nav = nullptr;
};

void BM_NavMeshBuildTown(benchmark::State& state) {
  Town town;
  for (auto _ : state) benchmark::DoNotOptimize(town.nav->Build(town.engine.GetActiveScene()));
  state.counters["polygons"] = town.nav->GetPolygonCount();
}
BENCHMARK(BM_NavMeshBuildTown)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of 30 agents walking to random places, each sent on when it arrives.
void BM_Crowd30Agents(benchmark::State& state) {
  Town town;
  town.nav->Build(town.engine.GetActiveScene());
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-90.0f, 90.0f);
  auto somewhere = [&] {
    for (;;) {
      glm::vec3 p{across(rng), 0.0f, across(rng)};
      if (std::optional<glm::vec3> on = town.nav->FindNearestPoint(p)) return *on;
    }
  };
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 30; ++i) {
    GameObject& o = town.engine.CreateObject("Agent" + std::to_string(i));
    o.GetTransform().SetPosition(somewhere());
    auto* a = o.AddComponent<NavMeshAgent>();
    a->SetDestination(somewhere());
    agents.push_back(a);
  }
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 60; ++i) town.nav->EngineUpdate(dt);
  for (auto _ : state) {
    town.nav->EngineUpdate(dt);
    state.PauseTiming();
    for (NavMeshAgent* a : agents)
      if (!a->HasPath()) a->SetDestination(somewhere());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Crowd30Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
