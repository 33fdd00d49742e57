/*
 * Swells an object's scale to the beat of PulseWave, always from the scale noted in Awake.
 */
#include "engine/render/Pulse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hearth {

float PulseWave(double time, float period) {
  const double p = std::max(static_cast<double>(period), 1e-3);
  // With a period of 1.2 s: 0 at 0 s, 0.5 at 0.3 s, 1 at 0.6 s.
  return static_cast<float>(0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * time / p));
}

void Pulse::Register(TypeBuilder<Pulse>& t) {
  t.Field("period", &Pulse::period).Field("amount", &Pulse::amount).Field("axes", &Pulse::axes);
}

void Pulse::Awake() {
  rest_ = GetTransform().GetLocalScale();
}

void Pulse::LateUpdate() {
  const World* world = World::TryGet();
  const float wave = PulseWave(world ? world->GetClock().time : 0.0, period);
  // Built on the resting scale, not the current one, or the swell would compound every frame.
  GetTransform().SetLocalScale(rest_ * (glm::vec3(1.0f) + axes * (amount * wave)));
}

}  // namespace hearth
