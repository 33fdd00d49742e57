/*
 * Moves an object between offsets from its rest transform as an Animator changes state. Awake
 * stores the rest that every offset is measured from, so it has to come before the first
 * LateUpdate. LateUpdate takes the present transform as the start of a move when the state name
 * changes, then blends towards that state's pose by how far the state has played.
 */
#include "engine/animation/StatePose.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/services/Application.h"

namespace hearth {

void StatePoseEntry::RegisterRecord(RecordBuilder<StatePoseEntry>& r) {
  r.Field("state", &StatePoseEntry::state)
      .Field("position", &StatePoseEntry::position)
      .Field("rotation", &StatePoseEntry::rotation);
}

void StatePose::Register(TypeBuilder<StatePose>& t) {
  t.Field("animator", &StatePose::animator).Field("poses", &StatePose::poses);
}

void StatePose::Awake() {
  restPosition_ = GetTransform().GetLocalPosition();
  restRotation_ = GetTransform().GetLocalRotation();
  fromPosition_ = restPosition_;
  fromRotation_ = restRotation_;
}

const StatePoseEntry* StatePose::PoseOf(const std::string& state) const {
  for (const StatePoseEntry& p : poses)
    if (p.state == state) return &p;
  return nullptr;
}

void StatePose::LateUpdate() {
  const Animator* animator = this->animator.Get();
  if (!animator) animator = GetComponent<Animator>();
  if (!animator) {
    if (!reported_) Debug::ContentError("StatePose has no animator and no Animator on its object");
    reported_ = true;
    return;
  }
  Transform& t = GetTransform();
  const std::string& state = animator->GetCurrentStateName();
  if (state != state_) {
    // A new state: the move starts from where the object stands now.
    state_ = state;
    fromPosition_ = t.GetLocalPosition();
    fromRotation_ = t.GetLocalRotation();
  }
  const StatePoseEntry* pose = PoseOf(state);
  // The new state and start are already recorded here, so a later state with a pose still starts
  // from where the object then stands.
  if (!pose) return;
  float length = 1.0f;
  for (const AnimatorState& s : animator->states)
    if (s.name == state) length = s.length;
  // A state of length 0 jumps straight to its pose, which also avoids dividing by zero. With
  // length 2 and time 0.5, u is 0.25 and eased is about 0.16.
  float u = length > 0.0f ? std::clamp(animator->GetStateTime() / length, 0.0f, 1.0f) : 1.0f;
  float eased = u * u * (3.0f - 2.0f * u);
  glm::vec3 toPosition = restPosition_ + pose->position;
  glm::quat toRotation = restRotation_ * Transform::QuatFromEuler(pose->rotation);
  const glm::vec3 position = glm::mix(fromPosition_, toPosition, eased);
  const glm::quat rotation = glm::slerp(fromRotation_, toRotation, eased);
  // Held where it was put (a door standing shut): the object is left still.
  if (held_ && position == setPosition_ && rotation == setRotation_ &&
      t.GetLocalPosition() == heldPosition_ && t.GetLocalRotation() == heldRotation_)
    return;
  t.SetLocalPosition(position);
  t.SetLocalRotation(rotation);
  held_ = true;
  setPosition_ = position;
  setRotation_ = rotation;
  // Read back from the transform, because the check above compares exactly and must notice when
  // something else has moved the object.
  heldPosition_ = t.GetLocalPosition();
  heldRotation_ = t.GetLocalRotation();
}

}  // namespace hearth
