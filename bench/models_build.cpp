// Building every generated model (engine/render/models/): the people, the
// dog, the car and the sport props, as the game does once at start. Goal:
// all of them within 50 ms. Counters: models, parts and triangles built.
// Also: sampling one pose of every figure and the dog, as drawing does per
// model and frame.
#include <benchmark/benchmark.h>

#include "engine/animation/Pose.h"
#include "engine/render/Model.h"

namespace hearth {
namespace {

void BM_BuildAllModels(benchmark::State& state) {
  size_t models = 0, parts = 0, triangles = 0;
  for (auto _ : state) {
    std::vector<Model> all = BuildAllModels();
    benchmark::DoNotOptimize(all.data());
    models = all.size();
    parts = triangles = 0;
    for (const Model& m : all)
      for (const ModelPart& p : m.parts) {
        ++parts;
        triangles += p.mesh.indices.size() / 3;
      }
  }
  state.counters["models"] = static_cast<double>(models);
  state.counters["parts"] = static_cast<double>(parts);
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildAllModels)->Unit(benchmark::kMillisecond);

void BM_SampleWalkingPoses(benchmark::State& state) {
  std::vector<const Model*> moving;
  for (const Model& m : GetAllModels())
    if (m.rig == ModelRig::Rig_Figure || m.rig == ModelRig::Rig_Dog) moving.push_back(&m);
  ModelPose pose;
  float phase = 0;
  for (auto _ : state) {
    for (const Model* m : moving) {
      PoseInput in;
      in.state = "walk";
      in.phase = phase;
      in.groundSpeed = 1.6f;
      SamplePose(*m, in, pose);
      benchmark::DoNotOptimize(pose.joints.data());
    }
    phase += 0.01f;
  }
  state.counters["models"] = static_cast<double>(moving.size());
}
BENCHMARK(BM_SampleWalkingPoses)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
