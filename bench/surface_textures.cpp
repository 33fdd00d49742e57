// Drawing every surface texture (engine/render/textures/) and its smaller
// copies, as the desktop and the page do the first time the 3D view shows a
// surface that wears one. Counters: textures, and the megabytes the GPU holds
// for them (goal: all textures within 32 MB).
#include <benchmark/benchmark.h>

#include "engine/render/textures/SurfaceTextures.h"

namespace hearth {
namespace {

void BM_MakeSurfaceTextures(benchmark::State& state) {
  const int count = static_cast<int>(GetSurfaceTextures().size());
  for (auto _ : state)
    for (int i = 0; i < count; ++i) {
      std::vector<SurfaceLevel> chain = MakeMipChain(MakeSurfaceTexture(i));
      benchmark::DoNotOptimize(chain.data());
    }
  state.counters["textures"] = count;
  state.counters["gpu_mb"] =
      static_cast<double>(GetMipmappedBytes(kSurfaceTextureSize, count)) / (1 << 20);
}
BENCHMARK(BM_MakeSurfaceTextures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
