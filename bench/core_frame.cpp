// Frame-loop costs: per-frame updates, waiting and resuming sequences,
// reading a large scene file and leaving a large scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "engine/scenes/Content.h"

namespace hearth {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += Time::GetDeltaTime(); }
};

class Sleeper : public Component {
 public:
  Sequence Nap(double seconds) { co_await Wait(seconds); }
  Sequence Loop(double wait) {
    for (;;) co_await Wait(wait);
  }
  // Waits of several frames, each its own length: they go through the queue.
  Sequence LongLoop(double wait) {
    for (;;) {
      co_await Wait(wait);
      ++resumes;
    }
  }
  size_t resumes = 0;
};

// Keeps a delayed call of its own pending (a far-off Invoke).
class Reminder : public Component {
 public:
  void Ring() {}
  static void Register(TypeBuilder<Reminder>& t) { t.Op("Ring", &Reminder::Ring); }
};

EngineConfig QuietConfig() {
  EngineConfig c;
  c.logToStderr = false;
  return c;
}

// One frame of 10,000 objects, each with one component that has an Update.
void BM_FrameOf10000Updates(benchmark::State& state) {
  Registry::Get().Register<Spinner>("Spinner");
  Engine engine(QuietConfig());
  for (int i = 0; i < 10000; ++i)
    engine.CreateObject("O" + std::to_string(i)).AddComponent<Spinner>();
  engine.RunFrame(1.0f / 60.0f);
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOf10000Updates)->Unit(benchmark::kMicrosecond);

// An empty frame, and the same frame with 10,000 sequences waiting and none due.
void BM_FrameWithWaitingSequences(benchmark::State& state) {
  Registry::Get().Register<Sleeper>("Sleeper");
  Engine engine(QuietConfig());
  Sleeper* s = engine.CreateObject("S").AddComponent<Sleeper>();
  for (int i = 0; i < state.range(0); ++i) s->StartSequence(s->Nap(1e9));
  engine.RunFrame(1.0f / 60.0f);
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.counters["waiting"] = static_cast<double>(engine.GetScheduler().GetRunningCount());
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Cost of resuming one sequence: 1,000 sequences resume every frame, after a
// zero wait (arg 0) or a timed wait shorter than a frame (arg 1, through the queue).
void BM_ResumeOneSequence(benchmark::State& state) {
  const double wait = state.range(0) == 0 ? 0.0 : 0.005;
  Registry::Get().Register<Sleeper>("Sleeper");
  Engine engine(QuietConfig());
  Sleeper* s = engine.CreateObject("S").AddComponent<Sleeper>();
  const int n = 1000;
  for (int i = 0; i < n; ++i) s->StartSequence(s->Loop(wait));
  engine.RunFrame(1.0f / 60.0f);
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeOneSequence)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same with 1,000 waits of 0.05 to 0.5 s: every frame a few fall due out
// of the queue and wait again. Items are resumes, so the figure is per resume.
void BM_ResumeAfterLongWait(benchmark::State& state) {
  Registry::Get().Register<Sleeper>("Sleeper");
  Engine engine(QuietConfig());
  Sleeper* s = engine.CreateObject("S").AddComponent<Sleeper>();
  for (int i = 0; i < 1000; ++i) s->StartSequence(s->LongLoop(0.05 + 0.45 * ((i * 7919) % 1000) / 1000.0));
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60.0f);
  const size_t before = s->resumes;
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.SetItemsProcessed(static_cast<int64_t>(s->resumes - before));
}
BENCHMARK(BM_ResumeAfterLongWait)->Unit(benchmark::kMicrosecond);

// Destroying objects while 10,000 others each have a delayed call pending:
// each frame 100 objects with a pending call of their own are destroyed and
// 100 new ones made. Items are destroyed objects.
void BM_DestroyAmongPendingCalls(benchmark::State& state) {
  Registry::Get().Register<Reminder>("Reminder");
  Engine engine(QuietConfig());
  auto make = [&engine](int i) -> GameObject& {
    GameObject& o = engine.CreateObject("R" + std::to_string(i));
    o.AddComponent<Reminder>()->Invoke("Ring", 1e9);
    return o;
  };
  for (int i = 0; i < 10000; ++i) make(i);
  std::vector<GameObject*> churn;
  for (int i = 0; i < 100; ++i) churn.push_back(&make(10000 + i));
  engine.RunFrame(1.0f / 60.0f);
  int next = 20000;
  for (auto _ : state) {
    for (GameObject*& o : churn) {
      engine.Destroy(*o);
      o = &make(next++);
    }
    engine.RunFrame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(churn.size()));
}
BENCHMARK(BM_DestroyAmongPendingCalls)->Unit(benchmark::kMicrosecond);

// Reading, expanding and checking a scene file of 2,000 objects (with
// components, references and nested children), then building it.
void BM_Load2000ObjectScene(benchmark::State& state) {
  RegisterAllTypes();
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "hearth-bench-load";
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "build.yaml") << "first: Big\nscenes:\n  - Big: scenes/big.yaml\n";
  {
    std::ofstream out(dir / "scenes/big.yaml");
    out << "objects:\n";
    for (int i = 0; i < 400; ++i) {
      out << "  - name: Room" << i << "\n    position: [" << i << ", 0, 0]\n    children:\n";
      for (int j = 0; j < 4; ++j)
        out << "      - name: Item" << j << "\n        tag: Env\n        components:\n"
            << "          - MeshRenderer: {shape: box, size: [1, 2, 1], materials: [{color: [1, 0, "
               "0]}]}\n"
            << "          - Text: {text: \"item " << j << "\", fontSize: 20}\n";
    }
  }
  EngineConfig config = QuietConfig();
  config.contentRoot = dir;
  Engine engine(config);
  for (auto _ : state) {
    if (!engine.LoadSceneNow("Big")) state.SkipWithError("scene did not load");
  }
  state.counters["objects"] = static_cast<double>(engine.GetObjectCount());
  fs::remove_all(dir);
}
BENCHMARK(BM_Load2000ObjectScene)->Unit(benchmark::kMillisecond);

// Leaving a scene of 100,000 objects, each with one component: 50,000 at the
// root and 50,000 children of one parent (long sibling lists are the hard case).
void BM_Leave100000ObjectScene(benchmark::State& state) {
  Registry::Get().Register<Spinner>("Spinner");
  Engine engine(QuietConfig());
  for (auto _ : state) {
    state.PauseTiming();
    engine.ResetActiveScene("Big");
    GameObject& hall = engine.CreateObject("Hall");
    hall.AddComponent<Spinner>();
    for (int i = 1; i < 50000; ++i)
      engine.CreateObject("Item" + std::to_string(i), &hall).AddComponent<Spinner>();
    for (int i = 0; i < 50000; ++i)
      engine.CreateObject("Loose" + std::to_string(i)).AddComponent<Spinner>();
    engine.RunFrame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(engine.GetObjectCount());
    state.ResumeTiming();
    engine.ResetActiveScene("Empty");
  }
}
BENCHMARK(BM_Leave100000ObjectScene)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
