// RPGCamera: the main camera behind and above the controlled member. The look
// axes orbit it, the member turns to its heading while being moved, and it
// pulls in front of scenery tagged "Env" that would hide the member; where that
// leaves it in the member's hair (a wall just behind), the view swings round the member.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"

namespace hearth {

class RPGCamera : public Component {
 public:
  Ref<GameObject> target;
  float targetHeight = 1.2f;
  float targetSide = -0.15f;
  float distance = 4.0f;
  float maxDistance = 6.0f;
  float minDistance = 1.0f;
  float xSpeed = 250.0f;  // degrees per unit of "Mouse X", scaled by 0.02 per frame (the doors set
                          // it to 0 and back)
  float ySpeed = 120.0f;
  float yMinLimit = -10.0f;
  float yMaxLimit = 70.0f;
  float zoomRate = 80.0f;
  float rotationDampening = 3.0f;

  static void Register(TypeBuilder<RPGCamera>& t);
  void Awake() override;
  void LateUpdate() override;

  static float ClampAngle(float angle, float min, float max);
  // How far the camera keeps from the controlled member's body (metres past its capsule).
  static constexpr float kClearance = 0.2f;
  // The widest window the near plane is kept clear for (a phone held sideways).
  static constexpr float kWidestAspect = 2.2f;
  // How far the near plane's corners keep from an "Env" surface (metres).
  static constexpr float kViewMargin = 0.02f;
  // Nearer the look point than this after the wall rule, the view swings
  // round it (metres) ...
  static constexpr float kNearestView = 1.0f;
  // ... by these turns about the upright, nearest first (degrees).
  static constexpr float kSwings[] = {20.0f, -20.0f, 40.0f, -40.0f, 60.0f, -60.0f, 80.0f, -80.0f};
  float GetHeading() const { return x; }
  float GetPitch() const { return y; }

 private:
  void KeepOutOf(const GameObject& member, glm::vec3 position);
  glm::vec3 PullInFrontOfEnv(glm::vec3 from, glm::vec3 position);
  glm::vec3 KeepViewOutOfEnv(glm::vec3 position);

  float x = 20.0f;
  float y = 0.0f;
  RaycastHit hit;
  float swing_ = 0.0f;  // this view's turn from the heading x, while a wall swings it
  bool reported_ = false;
};

}  // namespace hearth
