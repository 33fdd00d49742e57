#include "scripts/player/RPGCamera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/services/Application.h"

namespace hearth {

void RPGCamera::Register(TypeBuilder<RPGCamera>& t) {
  t.Field("target", &RPGCamera::target)
      .Field("targetHeight", &RPGCamera::targetHeight)
      .Field("targetSide", &RPGCamera::targetSide)
      .Field("distance", &RPGCamera::distance)
      .Field("maxDistance", &RPGCamera::maxDistance)
      .Field("minDistance", &RPGCamera::minDistance)
      .Field("xSpeed", &RPGCamera::xSpeed)
      .Field("ySpeed", &RPGCamera::ySpeed)
      .Field("yMinLimit", &RPGCamera::yMinLimit)
      .Field("yMaxLimit", &RPGCamera::yMaxLimit)
      .Field("zoomRate", &RPGCamera::zoomRate)
      .Field("rotationDampening", &RPGCamera::rotationDampening);
}

float RPGCamera::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void RPGCamera::Awake() {
  glm::vec3 angles = GetTransform().GetEulerAngles();
  x = angles.y;
  y = angles.x;
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetFreezeRotation(true);
}

void RPGCamera::LateUpdate() {
  GameObject* followed = target.Get();
  if (!followed) {
    if (!reported_) Debug::ContentError("RPGCamera has no target to follow");
    reported_ = true;
    return;
  }
  reported_ = false;
  // Scaled per frame, not per second: the turning rate follows the frame rate.
  x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
  y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
  y = ClampAngle(y, yMinLimit, yMaxLimit);

  glm::quat rotation = Transform::QuatFromEuler({y, x, 0.0f});
  Transform& self = GetTransform();
  self.SetRotation(rotation);
  if (Input::GetAxis("Horizontal") != 0.0f || Input::GetAxis("Vertical") != 0.0f)
    followed->GetTransform().SetRotation(Transform::QuatFromEuler({0.0f, x, 0.0f}));

  glm::vec3 t = followed->GetTransform().GetPosition();
  glm::vec3 position = t - (rotation * glm::vec3(targetSide, 0.0f, 1.0f) * distance +
                            glm::vec3(0.0f, -targetHeight, 0.0f));
  self.SetPosition(position);

  glm::vec3 from = t - glm::vec3(targetSide, -targetHeight, 0.0f);
  if (Physics::Linecast(from, position, hit))
    if (GameObject* wall = hit.object.Get(); wall && wall->CompareTag("Env"))
      self.SetPosition(hit.point + hit.normal * 0.1f);
}

}  // namespace hearth
