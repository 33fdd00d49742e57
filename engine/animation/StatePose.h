// StatePose: moves an object with the state of its Animator, for things whose
// animation is a change of place rather than a character's body: a door leaf
// that swings on its hinge, a shop door that slides aside.
//
// Each pose names a state and the object's offset from where it stood when the
// scene loaded (its rest). When the Animator enters a state that has a pose,
// the object travels from wherever it is to that pose over the state's length
// (eased at both ends), so a door sent back while half open closes from there.
// States without a pose leave the object where it is. Runs in LateUpdate,
// after the animation step of the frame. Only the object moves: a solid
// collider on it follows at the next physics step.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class Animator;

struct StatePoseEntry {
  std::string state;
  glm::vec3 position{0.0f};  // metres from the rest position, in the parent's axes
  glm::vec3 rotation{0.0f};  // Euler degrees applied after the rest rotation
  static void RegisterRecord(RecordBuilder<StatePoseEntry>& r);
  static const char* RecordName() { return "StatePoseEntry"; }
};

class StatePose : public Component {
 public:
  // The state machine it follows; empty: the Animator on its own object (the
  // second leaf of a double door follows the first).
  Ref<Animator> animator;
  std::vector<StatePoseEntry> poses;

  static void Register(TypeBuilder<StatePose>& t);
  void Awake() override;
  void LateUpdate() override;

 private:
  const StatePoseEntry* PoseOf(const std::string& state) const;

  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::string state_;  // the state the current move heads for
  glm::vec3 fromPosition_{0.0f};
  glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool reported_ = false;
  // What it set last (and what the transform held then), so a pose that
  // stays put is not set again each frame.
  bool held_ = false;
  glm::vec3 setPosition_{0.0f}, heldPosition_{0.0f};
  glm::quat setRotation_{1.0f, 0.0f, 0.0f, 0.0f}, heldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace hearth
