// A quiet engine with every engine type and system installed, and boxes
// made in code: the ground the physics and navigation benchmarks stand on.
#pragma once

#include <string>

#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/physics/Physics.h"

namespace hearth::bench {

inline EngineConfig QuietConfig() {
  EngineConfig c;
  c.logToStderr = false;
  return c;
}

struct BenchWorld {
  BenchWorld() : engine(QuietConfig()) {
    RegisterEngineTypes();
    InstallEngineSystems(engine);
  }

  BoxCollider& Box(glm::vec3 at, glm::vec3 size, glm::vec3 euler = {0, 0, 0}) {
    GameObject& o = engine.CreateObject("Box" + std::to_string(count++));
    o.GetTransform().SetPosition(at);
    o.GetTransform().SetEulerAngles(euler);
    auto* box = o.AddComponent<BoxCollider>();
    box->size = size;
    return *box;
  }

  Engine engine;
  int count = 0;
};

}  // namespace hearth::bench
