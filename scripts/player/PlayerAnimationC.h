// PlayerAnimationC: chooses a family member's idle, walk and run animation
// from the forward axis and the sprint flag, on either the animation state
// machine (b_Animator) or clip animation.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace hearth {

class PlayerAnimationC : public Component {
 public:
  bool b_Animator = false;            // true: the state machine; false: clip animation
  float runMaxAnimationSpeed = 1.0f;  // playback speed applied at start
  float backMaxAnimationSpeed = 1.0f;
  float sprintAnimationSpeed = 1.5f;
  Ref<GameObject> mainModel;  // carries the state machine or the clips; its own object by default
  AnimClip idle, walk, run, jump, attack, die;

  static void Register(TypeBuilder<PlayerAnimationC>& t);
  void Start() override;
  void Update() override;

  void AnimationSpeedSet();
  void AnimPlay();

 private:
  Ref<GameObject> player;  // whose character mover tells whether the member stands on ground
  float moveVertical = 0.0f;
  bool reported_ = false;
};

}  // namespace hearth
