// Fuzzes the input-script reader, and plays what it accepts for a few frames
// over an empty scene: errors are fine, a crash or a hang is a finding.
#include <string>

#include "app/HeadlessRunner.h"
#include "engine/hub/Engine.h"
#include "engine/input/InputScript.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace hearth;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (RegisterAllTypes(), true);
  (void)registered;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto script = InputScript::Parse(text, "fuzz.yaml", errors);
  if (!script) return 0;
  EngineConfig config;
  config.logToStderr = false;
  Engine engine(config);
  engine.ResetActiveScene("Fuzz");
  engine.CreateObject("Lamp");
  engine.GetHooks().fillInput = [&](InputState& input) { script->Apply(engine, input); };
  for (int frame = 0; frame < 8; ++frame) engine.RunFrame(1.0f / 60.0f);
  return 0;
}
