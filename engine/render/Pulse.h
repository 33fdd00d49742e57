// Pulse: a marked place that breathes, so the eye finds it. The object's
// scale swells along `axes` by up to `amount` of its own and settles back,
// once every `period` game seconds (the objective rings grow and shrink on
// the ground). PulseWave is the beat it follows, shared with the minimap's
// markers, which pulse in step with the rings.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

// 0 to 1 and back, smoothly, once every `period` seconds (0 at time 0).
float PulseWave(double time, float period);

class Pulse : public Component {
 public:
  float period = 1.2f;              // game seconds a beat
  float amount = 0.12f;             // the swell, a share of the object's own scale
  glm::vec3 axes{1.0f, 0.0f, 1.0f};  // which axes swell (a ring: across, not up)

  static void Register(TypeBuilder<Pulse>& t);
  void Awake() override;
  void LateUpdate() override;

 private:
  glm::vec3 rest_{1.0f};
};

}  // namespace hearth
