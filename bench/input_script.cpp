// Playing a long input script: each frame looks only at the steps due in it,
// so a frame's cost does not grow with the script's length.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/input/InputScript.h"

namespace hearth {
namespace {

// A script of `steps` axis steps, one a frame.
std::string LongScript(int64_t steps) {
  std::string text;
  text.reserve(static_cast<size_t>(steps) * 40);
  for (int64_t i = 1; i <= steps; ++i)
    text += "- {frame: " + std::to_string(i) + ", axis: {Vertical: " + (i % 2 ? "1" : "0") +
            "}}\n";
  return text;
}

// One frame of input from a script of range(0) steps.
void BM_InputScriptFrame(benchmark::State& state) {
  std::vector<std::string> errors;
  auto script = InputScript::Parse(LongScript(state.range(0)), "long.yaml", errors);
  if (!script) {
    state.SkipWithError("the script did not read");
    return;
  }
  EngineConfig config;
  config.logToStderr = false;
  Engine engine(config);
  engine.GetHooks().fillInput = [&](InputState& input) { script->Apply(engine, input); };
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_InputScriptFrame)->Arg(1000)->Arg(1300000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hearth

BENCHMARK_MAIN();
