#include "scripts/player/RPGCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/hub/Engine.h"
#include "engine/render/Render.h"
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
  // Where a view turned by `turn` has the camera: behind and above the look point.
  auto behind = [&](const glm::quat& turn) {
    return t - (turn * glm::vec3(targetSide, 0.0f, 1.0f) * distance +
                glm::vec3(0.0f, -targetHeight, 0.0f));
  };
  glm::vec3 position = behind(rotation);
  self.SetPosition(position);

  const glm::vec3 from = t - glm::vec3(targetSide, -targetHeight, 0.0f);
  position = PullInFrontOfEnv(from, position);
  // A wall or a shut door just behind the member would leave the camera in
  // the member's hair: this frame's view swings round the look point to the
  // nearest side with room, the side swung to last frame first so the view
  // does not hop between sides (x and y, the player's heading and pitch,
  // stay as they are). With no room on either side it stays pulled in.
  if (glm::length(position - from) < kNearestView) {
    const RaycastHit pulled = hit;
    auto roomAt = [&](float swing) {
      const glm::quat turned = Transform::QuatFromEuler({y, x + swing, 0.0f});
      const glm::vec3 clear = PullInFrontOfEnv(from, behind(turned));
      if (glm::length(clear - from) < kNearestView) return false;
      position = clear;
      self.SetRotation(turned);
      swing_ = swing;
      return true;
    };
    bool swung = swing_ != 0.0f && roomAt(swing_);
    for (bool sameSide : {true, false})
      for (float swing : kSwings)
        if (!swung && (swing_ * swing >= 0.0f) == sameSide) swung = roomAt(swing);
    if (!swung) {
      hit = pulled;
      swing_ = 0.0f;
    }
  } else {
    swing_ = 0.0f;
  }
  position = KeepViewOutOfEnv(position);
  self.SetPosition(position);
  KeepOutOf(*followed, position);
}

// The nearest "Env" surface on the way from the look point's start: the
// member's own capsule and untagged things in front of a wall neither stop
// the camera nor hide the wall.
glm::vec3 RPGCamera::PullInFrontOfEnv(glm::vec3 from, glm::vec3 position) {
  for (const RaycastHit& h : Physics::LinecastAll(from, position)) {
    GameObject* wall = h.object.Get();
    if (!wall || !wall->CompareTag("Env")) continue;
    hit = h;
    return h.point + h.normal * 0.1f;
  }
  return position;
}

// Beside a wall or a wardrobe the line test leaves the camera itself clear,
// but its near plane, a few centimetres ahead and as wide as the window, can
// still reach into the solid and show its inside: the camera steps out along
// the surface's normal until no corner of that plane is in an "Env" solid
// (twice, for a corner between two walls).
glm::vec3 RPGCamera::KeepViewOutOfEnv(glm::vec3 position) {
  const Camera* lens = GetComponent<Camera>();
  const float nearPlane = lens ? lens->nearPlane : 0.1f;
  const float fieldOfView = lens ? lens->fieldOfView : 60.0f;
  const float halfHeight = nearPlane * std::tan(glm::radians(fieldOfView) * 0.5f);
  const float halfWidth = halfHeight * kWidestAspect;
  const glm::quat rotation = GetTransform().GetRotation();
  for (int pass = 0; pass < 2; ++pass) {
    bool moved = false;
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        const glm::vec3 corner =
            position + rotation * glm::vec3(sx * halfWidth, sy * halfHeight, nearPlane);
        for (const RaycastHit& h : Physics::LinecastAll(position, corner)) {
          const GameObject* solid = h.object.Get();
          if (!solid || !solid->CompareTag("Env")) continue;
          const float depth = glm::dot(corner - h.point, -h.normal);
          position += h.normal * (depth + kViewMargin);
          moved = true;
          break;
        }
      }
    }
    if (!moved) break;
  }
  return position;
}

// A wall close behind the member pulls the camera into the member's head or
// body: there it rises above the head instead, looking on over it.
void RPGCamera::KeepOutOf(const GameObject& member, glm::vec3 position) {
  const CharacterController* body = member.GetComponent<CharacterController>();
  if (!body || !body->IsEnabled()) return;
  const glm::vec3 scale = glm::abs(member.GetTransform().GetLossyScale());
  const float radius = body->radius * std::max(scale.x, scale.z);
  const float half = std::max(body->height * scale.y * 0.5f - radius, 0.0f);
  const glm::vec3 centre = member.GetTransform().GetPosition() + body->center * scale;
  // Closest point of the capsule's upright core to the camera.
  const glm::vec3 core{centre.x, std::clamp(position.y, centre.y - half, centre.y + half), centre.z};
  const float reach = radius + kClearance;
  if (glm::length(position - core) >= reach) return;
  // Inside, the camera is within `reach` of the core sideways too: up onto
  // the clear surface over the head.
  const float side = glm::length(glm::vec2(position.x - centre.x, position.z - centre.z));
  const float over = centre.y + half + std::sqrt(std::max(reach * reach - side * side, 0.0f));
  GetTransform().SetPosition({position.x, over, position.z});
}

}  // namespace hearth
