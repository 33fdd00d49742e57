/*
 * Play stamps the game time, GetProgress turns the time since into an eased share, and LateUpdate
 * lowers the camera by it. No offset is stored, so the follower must place the camera afresh each
 * frame or the drops would add up.
 */
#include "engine/render/CameraDrop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace hearth {

void CameraDrop::Register(TypeBuilder<CameraDrop>& t) {
  t.Field("depth", &CameraDrop::depth)
      .Field("seconds", &CameraDrop::seconds)
      .Field("aim", &CameraDrop::aim)
      .Op("Play", &CameraDrop::Play)
      .Op("Stop", &CameraDrop::Stop);
}

void CameraDrop::Play() {
  playing_ = true;
  start_ = Time::GetTime();
}

float CameraDrop::GetProgress() const {
  if (!playing_) return 0.0f;
  // The floor keeps a zero or negative `seconds` from breaking the division.
  const double t = (Time::GetTime() - start_) / std::max(seconds, 0.01f);
  const float s = static_cast<float>(std::clamp(t, 0.0, 1.0));
  return s * s * (3.0f - 2.0f * s);  // eased in and out
}

void CameraDrop::LateUpdate() {
  const float progress = GetProgress();
  if (progress <= 0.0f) return;
  Transform& self = GetTransform();
  const glm::vec3 from = self.GetPosition();
  // Fixed before the move, so the view tilts up as the camera sinks.
  const glm::vec3 looked = from + self.Forward() * aim;
  self.SetPosition(from - glm::vec3(0.0f, depth * progress, 0.0f));
  self.LookAt(looked);
}

}  // namespace hearth
